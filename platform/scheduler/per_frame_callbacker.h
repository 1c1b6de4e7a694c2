#pragma once
// The platform layer's scheduler: one scene object "PerFrameCallbacker", made on
// first use and kept across scene loads. Once per frame, in the late phase, it
// raises the per-frame event, runs named callbacks, runs the actions other threads
// queued for the main thread, counts down delayed calls and tidies its schedules.
// It is also the component on which the platform's per-frame routines run.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace platform {

template <class... Args>
class Event {
 public:
  int Add(std::function<void(Args...)> fn) {
    handlers_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
  }
  void Remove(int id) { std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }); }
  // Each handler is isolated: one that throws is logged and the others still run.
  void Raise(Args... args);
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> handlers_;
  int nextId_ = 1;
};

struct PerFrameCallbackerArgs {
  bool isAlive = true;
  std::function<void()> callback;
  engine::Ref<engine::Object> weakObject;
  bool hasObserver = false;
};

struct DelayCallbackerArgs {
  float leftLifeDuration = 0;
  engine::Ref<engine::Object> weakObject;
  bool hasHolder = false;
  std::function<void()> callback;
  bool isAffectOnTimeScale = false;
  bool isFirstUpdate = true;
};

class PerFrameCallbacker : public engine::Script {
 public:
  // The component, made (with its object) on first use.
  static PerFrameCallbacker* Instance();
  static bool Exists();

  static void AddPerFrameCallback(const std::string& name, std::function<void()> callback,
                                  engine::Object* observer = nullptr);
  static void RemovePerFrameCallback(const std::string& name, bool immediate);
  // From any thread: runs in the next late pass on the main thread.
  static void RunOnMainThread(std::function<void()> action);
  static void DelayCall(engine::Object* holder, float delay, std::function<void()> callback,
                        bool isAffectOnTimeScale);
  static float PerFrameDeltaTime();

  static void Schedule(engine::Script* component, const std::string& scheduleName,
                       std::function<bool(void*)> predicate, void* args = nullptr);
  static bool IsScheduled(engine::Script* component, const std::string& scheduleName);
  static void Unschedule(engine::Script* component, const std::string& scheduleName);
  static void UnscheduleAll(engine::Script* component);
  static std::string ScheduleKey(const engine::Object* component, const std::string& scheduleName);

  static Event<> PerFrameEvent;
  static Event<> OnGUIEvent;
  static Event<bool> OnApplicationPauseEvent;
  static Event<> OnApplicationExitEvent;

  // Runs after the Kernel's late pass.
  int ExecutionOrder() const override { return 1000; }
  void Start() override;
  void LateUpdate() override;
  void OnGUI() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  // The late pass (public for tests).
  void Pass();

 private:
  struct State;
  static State& S();
};

}  // namespace platform
