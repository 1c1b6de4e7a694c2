/*
 * Runs the game's per-frame, delayed and cross-thread callbacks from a single late pass. The
 * static methods only record work in one shared State, and Pass carries it out, while schedules
 * run as routines on the caller's own component and are merely tracked here. State belongs to the
 * main thread except for the action queue, which has a lock. AddPerFrameCallback and DelayCall
 * create the component if needed; RunOnMainThread does not, so its actions wait until one exists.
 * OnDestroy empties State.
 */
#include "platform/scheduler/per_frame_callbacker.h"

#include <deque>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gui/immediate_gui.h"

namespace platform {

// Walks a copy, so a handler may add or remove handlers while it runs. Such changes count from the
// next raise: a handler removed midway is still called in this one.
template <class... Args>
void Event<Args...>::Raise(Args... args) {
  auto copy = handlers_;
  for (auto& entry : copy) {
    auto& fn = entry.second;
    if (fn) engine::Engine::SafeCall([&] { fn(args...); });
  }
}
// Raise is defined in this source file, so an event with other argument types needs its own line
// here to link.
template class Event<>;
template class Event<bool>;

// These live outside State, so OnDestroy leaves their handlers in place until they are removed by
// id.
Event<> PerFrameCallbacker::PerFrameEvent;
Event<> PerFrameCallbacker::OnGUIEvent;
Event<bool> PerFrameCallbacker::OnApplicationPauseEvent;
Event<> PerFrameCallbacker::OnApplicationExitEvent;

struct PerFrameCallbacker::State {
  engine::Ref<PerFrameCallbacker> instance;
  std::map<std::string, PerFrameCallbackerArgs> perFrameCallbacks;
  std::vector<DelayCallbackerArgs> delayCallbacks;
  std::mutex threadLock;
  std::deque<std::function<void()>> threadSyncCallbacks;
  // Mirrors the queue's length; written under the lock but read without it, so that a pass with
  // nothing queued skips the lock.
  std::atomic<std::size_t> queued{0};
  std::map<std::string, engine::RoutineHandle> scheduleMap;
  float refreshScheduleMapTimer = 0;
};

PerFrameCallbacker::State& PerFrameCallbacker::S() {
  static State s;
  return s;
}

// Also makes a new component when the previous one has been destroyed, as the Ref then reads as
// empty.
PerFrameCallbacker* PerFrameCallbacker::Instance() {
  State& s = S();
  if (PerFrameCallbacker* p = s.instance.Get()) return p;
  engine::GameObject* go = engine::GameObject::Create("PerFrameCallbacker");
  s.instance = go->AddComponent<PerFrameCallbacker>();
  engine::GUI::Enable();
  return s.instance.Get();
}

bool PerFrameCallbacker::Exists() { return static_cast<bool>(S().instance); }

void PerFrameCallbacker::Start() { engine::Engine::DontDestroyOnLoad(gameObject()); }

// A name can be held only once. One removed without immediate stays in the map until the next
// pass, so adding it again before then throws.
void PerFrameCallbacker::AddPerFrameCallback(const std::string& name, std::function<void()> callback,
                                             engine::Object* observer) {
  Instance();
  auto& map = S().perFrameCallbacks;
  if (map.count(name)) throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
  PerFrameCallbackerArgs a;
  a.callback = std::move(callback);
  // An empty Ref alone could not tell a callback without an observer from one whose observer has
  // been destroyed.
  a.hasObserver = observer != nullptr;
  a.weakObject = observer;
  map.emplace(name, std::move(a));
}

void PerFrameCallbacker::RemovePerFrameCallback(const std::string& name, bool immediate) {
  auto& map = S().perFrameCallbacks;
  auto it = map.find(name);
  if (it == map.end()) return;
  if (immediate) {
    map.erase(it);
  } else {
    it->second.isAlive = false;
  }
}

void PerFrameCallbacker::RunOnMainThread(std::function<void()> action) {
  State& s = S();
  std::lock_guard lock(s.threadLock);
  s.threadSyncCallbacks.push_back(std::move(action));
  s.queued.store(s.threadSyncCallbacks.size());
}

void PerFrameCallbacker::DelayCall(engine::Object* holder, float delay, std::function<void()> callback,
                                   bool isAffectOnTimeScale) {
  Instance();
  DelayCallbackerArgs a;
  a.leftLifeDuration = delay;
  a.hasHolder = holder != nullptr;
  a.weakObject = holder;
  a.callback = std::move(callback);
  a.isAffectOnTimeScale = isAffectOnTimeScale;
  S().delayCallbacks.push_back(std::move(a));
}

// Unscaled, so named callbacks and ordinary delays go on while the time scale is 0.
float PerFrameCallbacker::PerFrameDeltaTime() { return engine::Time::unscaledDeltaTime(); }

std::string PerFrameCallbacker::ScheduleKey(const engine::Object* component, const std::string& scheduleName) {
  return std::to_string(component->GetInstanceID()) + "|" + scheduleName;
}

namespace {
// Repeats the predicate once per frame until it returns false. The parameters are taken by value
// because the routine outlives the call that started it. The id is shared because it is known only
// after the start; comparing it keeps an old routine from erasing a newer entry under the same
// key.
engine::Routine ScheduleRoutine(std::string key, std::function<bool(void*)> predicate, void* args,
                                std::map<std::string, engine::RoutineHandle>* map,
                                std::shared_ptr<uint64_t> myId) {
  while (predicate(args)) co_await engine::NextFrame{};
  auto it = map->find(key);
  if (it != map->end() && it->second.id() == *myId) map->erase(it);
}
}  // namespace

// Replaces a schedule of the same name on the same component. The args pointer is passed on as it
// is and not owned, so its target must outlive the schedule.
void PerFrameCallbacker::Schedule(engine::Script* component, const std::string& scheduleName,
                                  std::function<bool(void*)> predicate, void* args) {
  std::string key = ScheduleKey(component, scheduleName);
  Unschedule(component, scheduleName);
  State& s = S();
  auto myId = std::make_shared<uint64_t>(0);
  // The routine runs to its first wait at once; it finds its own entry by id.
  s.scheduleMap[key] = engine::RoutineHandle();
  engine::RoutineHandle h =
      component->StartRoutine(ScheduleRoutine(key, std::move(predicate), args, &s.scheduleMap, myId));
  *myId = h.id();
  // A predicate that returns false at once ends the routine before the start returns, and no entry
  // is kept.
  if (h.IsRunning()) {
    s.scheduleMap[key] = h;
  } else {
    s.scheduleMap.erase(key);
  }
}

bool PerFrameCallbacker::IsScheduled(engine::Script* component, const std::string& scheduleName) {
  auto& map = S().scheduleMap;
  auto it = map.find(ScheduleKey(component, scheduleName));
  if (it == map.end()) return false;
  if (it->second.IsRunning()) return true;
  // The routine ended without clearing its entry, so the stale one is dropped here.
  map.erase(it);
  return false;
}

void PerFrameCallbacker::Unschedule(engine::Script* component, const std::string& scheduleName) {
  auto& map = S().scheduleMap;
  auto it = map.find(ScheduleKey(component, scheduleName));
  if (it == map.end()) return;
  if (it->second.IsRunning()) component->StopRoutine(it->second);
  map.erase(it);
}

void PerFrameCallbacker::UnscheduleAll(engine::Script* component) {
  auto& map = S().scheduleMap;
  // The bar belongs to the prefix: without it, component 12 would also match the keys of component
  // 123.
  std::string prefix = std::to_string(component->GetInstanceID()) + "|";
  std::vector<std::string> toBeDelList;
  for (auto& [key, handle] : map) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    if (handle.IsRunning()) component->StopRoutine(handle);
    // Keys are gathered first, since erasing inside the loop would invalidate its iterator.
    toBeDelList.push_back(key);
  }
  for (auto& k : toBeDelList) map.erase(k);
}

void PerFrameCallbacker::LateUpdate() { Pass(); }

void PerFrameCallbacker::Pass() {
  State& s = S();
  const float dt = PerFrameDeltaTime();

  PerFrameEvent.Raise();

  // Named callbacks; removals are collected and applied after the walk. Each one is
  // isolated, so a callback that keeps failing cannot starve the steps below.
  std::vector<std::string> toBeDelList;
  // Walking a snapshot of names lets callbacks add and remove entries. A new name waits for the
  // next pass, and one erased meanwhile is skipped by the lookup.
  std::vector<std::string> names;
  for (auto& [name, a] : s.perFrameCallbacks) names.push_back(name);
  for (const std::string& name : names) {
    auto it = s.perFrameCallbacks.find(name);
    if (it == s.perFrameCallbacks.end()) continue;
    PerFrameCallbackerArgs& a = it->second;
    if (a.hasObserver && !a.weakObject) a.isAlive = false;
    if (a.isAlive && a.callback) {
      // Run from a copy, because the callback may erase its own entry and with it the stored
      // function.
      auto cb = a.callback;
      engine::Engine::SafeCall(cb);
    }
    // Looked up again, as the callback may have made the old iterator invalid.
    it = s.perFrameCallbacks.find(name);
    if (it != s.perFrameCallbacks.end() && !it->second.isAlive) toBeDelList.push_back(name);
  }
  for (const auto& n : toBeDelList) s.perFrameCallbacks.erase(n);

  // Main-thread queue: taken out under the lock, run outside it, so an action may
  // queue another (it runs in the next pass) and other threads never wait on game code.
  if (s.queued.load() != 0) {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(s.threadLock);
      batch.swap(s.threadSyncCallbacks);
      s.queued.store(0);
    }
    for (auto& action : batch) {
      if (action) engine::Engine::SafeCall(action);
    }
  }

  // Delayed calls, last to first.
  for (std::size_t i = s.delayCallbacks.size(); i-- > 0;) {
    DelayCallbackerArgs& d = s.delayCallbacks[i];
    // A call whose holder has been destroyed is dropped without running.
    if (d.hasHolder && !d.weakObject) {
      s.delayCallbacks.erase(s.delayCallbacks.begin() + static_cast<long>(i));
      continue;
    }
    d.leftLifeDuration -= d.isAffectOnTimeScale ? dt * engine::Time::timeScale() : dt;
    if (d.isFirstUpdate) {
      d.isFirstUpdate = false;
      continue;
    }
    if (d.leftLifeDuration <= 0) {
      // Moved out before the erase, which destroys the entry, and before the call, which may grow
      // the vector.
      auto cb = std::move(d.callback);
      s.delayCallbacks.erase(s.delayCallbacks.begin() + static_cast<long>(i));
      if (cb) engine::Engine::SafeCall(cb);
      // A callback may add delayed calls: they sit past i and wait for the next pass.
    }
  }

  // About every 10 unscaled seconds, entries whose routine stopped before it could erase itself
  // are swept out. The timer stands still while the map is empty.
  if (!s.scheduleMap.empty()) {
    s.refreshScheduleMapTimer += dt;
    if (s.refreshScheduleMapTimer >= 10) {
      s.refreshScheduleMapTimer = 0;
      std::erase_if(s.scheduleMap, [](const auto& kv) { return !kv.second.IsRunning(); });
    }
  }
}

void PerFrameCallbacker::OnGUI() { OnGUIEvent.Raise(); }

void PerFrameCallbacker::OnApplicationPause(bool paused) {
  engine::Debug::Log(paused ? "App Pause" : "App Resume");
  OnApplicationPauseEvent.Raise(paused);
}

void PerFrameCallbacker::OnDestroy() {
  // Raised before the clearing, so exit handlers still find the recorded work.
  OnApplicationExitEvent.Raise();
  State& s = S();
  // If a newer component has taken over, the shared state is its own and is left alone. An empty
  // Ref is accepted too, as this one may already read as destroyed.
  if (s.instance.Get() == this || !s.instance) {
    // The run is over: what belonged to it goes with it.
    s.perFrameCallbacks.clear();
    s.delayCallbacks.clear();
    s.scheduleMap.clear();
    std::lock_guard lock(s.threadLock);
    s.threadSyncCallbacks.clear();
    s.queued.store(0);
  }
}

}  // namespace platform
