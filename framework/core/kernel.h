#pragma once
// The Kernel drives every logic object: the awake system inside its creation, the
// start system at the beginning of the next update pass, and the update, late and
// physics-step systems every frame in queue order while registered and active.
// Disposed objects drop out lazily, at each queue's next pass. An error thrown by one
// object's system is logged with its class and the pass goes on with the next object.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/script.h"
#include "framework/core/systems.h"

namespace framework {

class Behaviour;

class Kernel : public engine::Script {
 public:
  Kernel();
  ~Kernel() override;

  // The Kernel constructed last; every logic object registers with it.
  static Kernel* kernel;

  void Add(std::shared_ptr<framework::Behaviour> behaviour);
  void Remove(int64_t instanceID);

  // Fills the five system maps; a second system of one phase for one class throws.
  void ScanSystems(const std::vector<SystemFactory>& catalog);

  bool IsRegistered(int64_t instanceID) const { return behaviors_.count(instanceID) != 0; }
  std::size_t Count() const { return behaviors_.size(); }
  // Visits every registered object (the debug overlay counts them by class).
  template <class F>
  void ForEachBehaviour(F&& f) const {
    for (const auto& entry : behaviors_) f(slots_[entry.second].raw);
  }

  // The passes (called by the engine callbacks below; public for tests and benchmarks).
  void UpdatePass();
  void LateUpdatePass();
  void FixedUpdatePass();

  void Awake() override;
  void Update() override { UpdatePass(); }
  void LateUpdate() override { LateUpdatePass(); }
  void FixedUpdate() override { FixedUpdatePass(); }
  void OnDestroy() override;

 private:
  // One registered object. Queues refer to slots by index; a slot is reused only
  // once no queue refers to it and its object left the registry.
  struct Slot {
    std::shared_ptr<framework::Behaviour> object;
    framework::Behaviour* raw = nullptr;
    IStart* start = nullptr;
    IUpdate* update = nullptr;
    ILateUpdate* late = nullptr;
    IFixedUpdate* fixed = nullptr;
    int refs = 0;
  };
  struct Item {
    uint32_t slot;
    framework::Behaviour* raw;
    void* system;  // the system of the queue's phase, as its phase interface
  };
  using Queue = std::vector<Item>;
  template <class Sys>
  void RunQueue(Queue& current, Queue& next);
  void StartQueue();
  void Unref(uint32_t slot);
  uint32_t NewSlot();

  std::unordered_map<int64_t, uint32_t> behaviors_;
  std::unordered_map<Type, IAwake*> awakes_;
  std::unordered_map<Type, IStart*> starts_;
  std::unordered_map<Type, IUpdate*> updates_;
  std::unordered_map<Type, IFixedUpdate*> fixedUpdates_;
  std::unordered_map<Type, ILateUpdate*> lateUpdates_;
  std::vector<std::unique_ptr<ISystem>> systems_;
  std::vector<Slot> slots_;
  std::vector<uint8_t> registered_;  // per slot; kept apart so a pass reads it densely
  std::vector<uint32_t> freeSlots_;
  Queue startQueue_;
  Queue updateQueue_, updateQueueNext_;
  Queue fixedUpdateQueue_, fixedUpdateQueueNext_;
  Queue lateUpdateQueue_, lateUpdateQueueNext_;
  // Objects unregistered since the last pass; freed at the next update pass, so a
  // system that disposes its own object never runs on freed memory.
  std::vector<std::shared_ptr<framework::Behaviour>> released_;
  bool scanned_ = false;
};

}  // namespace framework
