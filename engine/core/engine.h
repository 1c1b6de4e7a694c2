#pragma once
// The engine context and its frame loop. One Engine is current at a time (tests make
// a fresh one per case). Frame() runs, top to bottom:
//   input poll, time update, post-time-update hooks, zero or more fixed steps
//   (scripts' FixedUpdate, then fixed-step hooks: physics), update-begin hooks,
//   scripts' Start then Update, scripts' LateUpdate, late hooks, post-late-update
//   hooks, deferred destroys, end-of-frame hooks, render hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class Scene;
class Script;

enum class FramePhase {
  Input,           // backends poll devices
  PostTimeUpdate,  // end of the time update
  FixedStep,       // after the scripts' FixedUpdate of each fixed step
  UpdateBegin,     // start of the update phase
  LateUpdate,      // after the scripts' LateUpdate
  PostLateUpdate,  // very end of the frame's script work
  EndOfFrame,      // after deferred destroys
  Render,
  Count
};

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // unscaled seconds since start
  double fixedTime = 0;
  double realtimeSinceStartup = 0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

struct FrameProfile {
  double input = 0, time = 0, fixed = 0, update = 0, late = 0, destroy = 0, render = 0, total = 0;
  int fixedSteps = 0;
};

struct ScreenState {
  int width = 1080;
  int height = 1920;
  float dpi = 160;
  Rect safeArea{0, 0, 1080, 1920};
};

struct EngineConfig {
  std::shared_ptr<Clock> clock;  // a real clock when null
  int screenWidth = 1080;
  int screenHeight = 1920;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  static Engine& Get();  // asserts that an engine exists

  void Frame();
  // Advances the manual clock by dt (when the clock is manual) and runs a frame.
  void Step(double dt = 1.0 / 60.0);
  void StepFrames(int n, double dt = 1.0 / 60.0);

  // Hooks run in installation order; atFront puts one ahead of those installed.
  int AddHook(FramePhase phase, std::function<void()> fn, bool atFront = false);
  void RemoveHook(int id);

  TimeState& time() { return time_; }
  const FrameProfile& profile() const { return profile_; }
  Clock& clock() { return *clock_; }
  ManualClock* manualClock() { return manualClock_; }
  ScreenState& screen() { return screen_; }
  int targetFrameRate = -1;

  // Scenes.
  Scene* CreateScene(const std::string& name, int buildIndex = -1);
  Scene* ActiveScene() const { return activeScene_; }
  bool SetActiveScene(Scene* scene);
  // The scene of objects kept across scene loads.
  Scene* DontDestroyScene() const { return dontDestroyScene_; }
  Scene* GetSceneByName(const std::string& name) const;
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  // Loaded scenes in load order (the kept-objects scene not included).
  std::vector<Scene*> Scenes() const;
  // Destroys the scene's objects at once (with their callbacks) and drops the scene.
  void DestroyScene(Scene* scene);
  static void DontDestroyOnLoad(Object* obj);

  // Application.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();

  // Per-engine state of engine modules (the physics world, the tween runner), made
  // with the engine on first use and dropped after the scenes, newest first.
  template <class T>
  T& Module() {
    if (T* p = FindModule<T>()) return *p;
    auto made = std::make_shared<T>(*this);
    T* raw = made.get();
    modules_.emplace_back(std::type_index(typeid(T)), std::move(made));
    return *raw;
  }
  template <class T>
  T* FindModule() const {
    for (const auto& [id, p] : modules_) {
      if (id == std::type_index(typeid(T))) return static_cast<T*>(p.get());
    }
    return nullptr;
  }

  // Runs fn, logging an exception out of it; false when one was thrown.
  static bool SafeCall(const std::function<void()>& fn);

  // Internal: used by objects and scripts.
  void QueueDestroy(Object* obj, float delaySeconds);
  void RegisterScript(Script* s);
  void UnregisterScript(Script* s);
  std::size_t scriptCount() const;
  // Scripts that started and are enabled on active objects, in execution order.
  void ForEachActiveScript(const std::function<void(Script*)>& fn);
  RoutineHandle StartRoutine(Script* owner, Routine routine);
  void StopRoutine(uint64_t id);
  void StopRoutinesOf(const Script* owner);
  std::size_t routineCount() const { return routines_.size(); }

 private:
  struct Hook {
    int id;
    std::function<void()> fn;
  };
  struct PendingDestroy {
    Ref<Object> obj;
    double due;
  };
  void RunHooks(FramePhase phase);
  void UpdateTime();
  template <class F>
  void ForEachScript(F&& f);
  void CompactScripts();
  void FlushDestroys();
  void RunRoutines();
  struct RoutineRec {
    Ref<Script> owner;
    Routine::Handle handle;
    std::shared_ptr<bool> running;
    uint64_t id;
    int64_t startFrame;
  };
  std::vector<RoutineRec> routines_;
  uint64_t nextRoutineId_ = 1;

  std::shared_ptr<Clock> clock_;
  ManualClock* manualClock_ = nullptr;
  TimeState time_;
  FrameProfile profile_;
  ScreenState screen_;
  double startSeconds_ = 0;
  double lastSeconds_ = 0;
  bool firstFrame_ = true;
  std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
  int nextHookId_ = 1;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> dontDestroy_;
  Scene* dontDestroyScene_ = nullptr;
  Scene* activeScene_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<Script*> scripts_;
  bool scriptsDirty_ = false;
  int walking_ = 0;
  long long nextScriptSequence_ = 0;
  std::vector<PendingDestroy> destroyQueue_;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> modules_;
  Engine* previous_ = nullptr;
};

}  // namespace engine
