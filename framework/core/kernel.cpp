/*
 * Registers logic objects and drives their systems phase by phase. Awake fills the system maps
 * from SystemCatalog; Add looks an object up by its exact class, runs its awake system at once and
 * queues it for the phases that have a system for it. Each pass drops the objects Remove has taken
 * out and carries the live ones over to the next pass. A slot stays taken while its object is
 * registered or a queue still points at it.
 */
#include "framework/core/kernel.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/core/component.h"
#include "framework/core/kernel_internal_component.h"

namespace framework {

Kernel* Kernel::kernel = nullptr;

std::vector<SystemFactory>& SystemCatalog() {
  // A function-local static is built on first call, so registrars in other source files can fill
  // it during static initialisation in whatever order that runs.
  static std::vector<SystemFactory> catalog;
  return catalog;
}

Kernel::Kernel() { kernel = this; }

Kernel::~Kernel() {
  if (kernel == this) kernel = nullptr;
}

uint32_t Kernel::NewSlot() {
  if (!freeSlots_.empty()) {
    uint32_t s = freeSlots_.back();
    freeSlots_.pop_back();
    return s;
  }
  slots_.emplace_back();
  registered_.push_back(0);
  return static_cast<uint32_t>(slots_.size() - 1);
}

void Kernel::Unref(uint32_t slot) {
  Slot& s = slots_[slot];
  if (--s.refs == 0 && !registered_[slot]) {
    s = Slot{};
    freeSlots_.push_back(slot);
  }
}

void Kernel::Awake() {
  gameObject()->AddComponent<KernelInternalComponent>();
  ScanSystems(SystemCatalog());
}

void Kernel::OnDestroy() {}

void Kernel::ScanSystems(const std::vector<SystemFactory>& catalog) {
  scanned_ = true;
  for (const SystemFactory& make : catalog) {
    std::unique_ptr<ISystem> sys = make();
    ISystem* raw = sys.get();
    // The owner takes the system before the maps store raw pointers to it, so those stay valid
    // even if put throws.
    systems_.push_back(std::move(sys));
    Type t = raw->GetType();
    auto put = [&](auto& map, auto* s) {
      if (!s) return;
      if (!map.emplace(t, s).second) {
        throw std::runtime_error("An item with the same key has already been added. Key: " + t->Name());
      }
    };
    put(awakes_, dynamic_cast<IAwake*>(raw));
    put(starts_, dynamic_cast<IStart*>(raw));
    put(updates_, dynamic_cast<IUpdate*>(raw));
    put(fixedUpdates_, dynamic_cast<IFixedUpdate*>(raw));
    put(lateUpdates_, dynamic_cast<ILateUpdate*>(raw));
  }
}

void Kernel::Add(std::shared_ptr<framework::Behaviour> behaviour) {
  framework::Behaviour* raw = behaviour.get();
  Type t = engine::TypeOfObject(*raw);
  auto find = [t](auto& map) -> decltype(map.begin()->second) {
    auto it = map.find(t);
    return it == map.end() ? nullptr : it->second;
  };
  // Awake runs before the slot is taken: IsRegistered is still false inside it, and objects added
  // from it come earlier in the queues.
  if (IAwake* a = find(awakes_)) a->Call(raw);
  if (behaviors_.count(raw->instanceID)) return;  // the same id twice cannot happen with Identification
  uint32_t slot = NewSlot();
  // Taken only now, because the awake system or NewSlot may grow slots_ and move its elements.
  Slot& s = slots_[slot];
  s.object = std::move(behaviour);
  s.raw = raw;
  s.start = find(starts_);
  s.update = find(updates_);
  s.late = find(lateUpdates_);
  s.fixed = find(fixedUpdates_);
  registered_[slot] = 1;
  behaviors_.emplace(raw->instanceID, slot);
  auto queue = [&](Queue& q, auto* sys) {
    if (!sys) return;
    // The cast must start from the phase pointer, since the passes cast system back to that same
    // type.
    q.push_back(Item{slot, raw, static_cast<void*>(sys)});
    ++s.refs;
  };
  queue(startQueue_, s.start);
  queue(updateQueueNext_, s.update);
  queue(fixedUpdateQueueNext_, s.fixed);
  queue(lateUpdateQueueNext_, s.late);
}

void Kernel::Remove(int64_t instanceID) {
  auto it = behaviors_.find(instanceID);
  if (it == behaviors_.end()) return;
  uint32_t slot = it->second;
  behaviors_.erase(it);
  registered_[slot] = 0;
  Slot& s = slots_[slot];
  if (s.object) released_.push_back(std::move(s.object));
  if (s.refs == 0) {
    s = Slot{};
    freeSlots_.push_back(slot);
  }
}

namespace {

// One object's system call: an error is logged with the object's class and id, and
// the pass goes on with the next object, so one failing object costs no other its turn.
template <class Sys>
void Contained(const char* phase, Sys* system, framework::Behaviour* object) {
  try {
    system->Call(object);
  } catch (const std::exception& e) {
    engine::Debug::LogException(std::string(phase) + " of " + engine::TypeOfObject(*object)->Name() + " (" +
                                std::to_string(object->instanceID) + ") failed: " + e.what());
  } catch (...) {
    engine::Debug::LogException(std::string(phase) + " of " + engine::TypeOfObject(*object)->Name() + " (" +
                                std::to_string(object->instanceID) + ") failed");
  }
}

template <class Sys>
constexpr const char* PhaseName() {
  if constexpr (std::is_same_v<Sys, IUpdate>) return "Update";
  if constexpr (std::is_same_v<Sys, ILateUpdate>) return "LateUpdate";
  return "FixedUpdate";
}

}  // namespace

void Kernel::StartQueue() {
  // Starts made during the drain join it (the vector grows while walked).
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    // Copied, because a system that adds objects may reallocate startQueue_ during the call.
    Item item = startQueue_[i];
    bool live = registered_[item.slot];
    // Dropped before the call, so a Start that removes its own object can let Remove free the slot
    // at once.
    Unref(item.slot);
    if (live) Contained("Start", static_cast<IStart*>(item.system), item.raw);
  }
  startQueue_.clear();
}

template <class Sys>
void Kernel::RunQueue(Queue& current, Queue& next) {
  // Items added before or during this pass wait in next and first run at the following one. With
  // A, B in current and C in next, the swap leaves C, A, B.
  const std::size_t n = current.size();
  for (std::size_t i = 0; i < n; ++i) {
    Item item = current[i];
    if (!registered_[item.slot]) {
      Unref(item.slot);
      continue;
    }
    // The item's reference moves along with it, so refs stays the same; an inactive object keeps
    // its place in the queue but is not called.
    next.push_back(item);
    if (item.raw->isActive) Contained(PhaseName<Sys>(), static_cast<Sys*>(item.system), item.raw);
  }
  current.clear();
  std::swap(current, next);
}

void Kernel::UpdatePass() {
  released_.clear();
  StartQueue();
  RunQueue<IUpdate>(updateQueue_, updateQueueNext_);
}

void Kernel::LateUpdatePass() { RunQueue<ILateUpdate>(lateUpdateQueue_, lateUpdateQueueNext_); }

void Kernel::FixedUpdatePass() { RunQueue<IFixedUpdate>(fixedUpdateQueue_, fixedUpdateQueueNext_); }

}  // namespace framework
