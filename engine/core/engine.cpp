/*
 * Runs one engine context: the constructor makes it current, and each Frame advances game time,
 * then takes hooks, scripts, routines and queued destroys through their phases in a fixed order.
 * Callbacks may change the lists being walked, so removal only blanks or marks an entry, and the
 * entry is erased once no walk can be using it. Hooks and the scripts' frame callbacks go through
 * SafeCall, so one that throws is logged and the frame goes on. Scenes own their objects, and
 * teardown passes each root to Object::DestroyImmediate while this engine is current.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

// Profiling reads real time directly, so the phase timings stay meaningful when the engine itself
// runs on a ManualClock.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Engine::Engine(EngineConfig config) : clock_(std::move(config.clock)) {
  if (!clock_) clock_ = std::make_shared<RealClock>();
  manualClock_ = dynamic_cast<ManualClock*>(clock_.get());
  screen_.width = config.screenWidth;
  screen_.height = config.screenHeight;
  screen_.safeArea = Rect{0, 0, static_cast<float>(config.screenWidth), static_cast<float>(config.screenHeight)};
  // Engines can nest: the one that was current is remembered here and becomes current again when
  // this one is destroyed.
  previous_ = g_current;
  g_current = this;
  // Both start at the clock's present reading, so the first frame's delta is the time since
  // construction, whatever the clock counts from.
  startSeconds_ = lastSeconds_ = clock_->Seconds();
  dontDestroy_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, nextSceneHandle_++);
  dontDestroyScene_ = dontDestroy_.get();
  activeScene_ = CreateScene("Untitled", -1);
}

Engine::~Engine() {
  Engine* saved = g_current;
  // Code reached from destroy callbacks finds its engine through Current, so it must point here
  // throughout the teardown, even if another engine was current.
  g_current = this;
  for (auto& r : routines_) {
    *r.running = false;
    r.handle.destroy();
  }
  routines_.clear();
  while (!scenes_.empty()) DestroyScene(scenes_.back().get());
  if (dontDestroy_) {
    for (GameObject* g : dontDestroy_->GetRootGameObjects()) Object::DestroyImmediate(g);
    dontDestroy_.reset();
  }
  while (!modules_.empty()) modules_.pop_back();
  g_current = (saved == this) ? previous_ : saved;
}

Engine* Engine::Current() { return g_current; }

Engine& Engine::Get() {
  VESK_ASSERT(g_current != nullptr, "no engine");
  return *g_current;
}

bool Engine::SafeCall(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogException("unknown exception");
  }
  return false;
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn, bool atFront) {
  auto& list = hooks_[static_cast<int>(phase)];
  Hook h{nextHookId_++, std::move(fn)};
  if (atFront) {
    list.insert(list.begin(), std::move(h));
  } else {
    list.push_back(std::move(h));
  }
  return h.id;
}

void Engine::RemoveHook(int id) {
  // Ids are unique across phases, so the lists of all phases are searched. Blanking the function
  // keeps the indices of a running RunHooks valid.
  for (auto& list : hooks_) {
    for (auto& h : list) {
      if (h.id == id) h.fn = nullptr;  // erased after the walk
    }
  }
}

void Engine::RunHooks(FramePhase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  // The count is fixed up front, so a hook appended by a running hook first runs the next time
  // this phase comes round.
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    auto fn = list[i].fn;  // copy: the hook may add hooks
    if (fn) SafeCall(fn);
  }
  std::erase_if(list, [](const Hook& h) { return !h.fn; });
}

void Engine::UpdateTime() {
  double now = clock_->Seconds();
  double raw = firstFrame_ ? now - lastSeconds_ : now - lastSeconds_;
  firstFrame_ = false;
  if (raw < 0) raw = 0;
  lastSeconds_ = now;
  time_.unscaledDeltaTime = static_cast<float>(raw);
  // The cap applies before scaling and leaves the unscaled values alone: after a 2 s stall with
  // the default maximum and timeScale 0.5, deltaTime is about 0.167 while unscaledDeltaTime is 2.
  float clamped = std::min(static_cast<float>(raw), time_.maximumDeltaTime);
  time_.deltaTime = clamped * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += raw;
  time_.realtimeSinceStartup = now - startSeconds_;
}

// Visits scripts by index over a count taken at the start, because a callback may register scripts
// and make the vector reallocate; those newcomers wait for the next walk. Walks can nest, and only
// the outermost may compact, since moving slots would make an outer loop skip or repeat scripts.
template <class F>
void Engine::ForEachScript(F&& f) {
  if (walking_ == 0 && scriptsDirty_) CompactScripts();
  ++walking_;
  std::size_t n = scripts_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Script* s = scripts_[i];
    if (s) f(s);
  }
  --walking_;
}

// Closes the blank slots and sorts by execution order, with registration order breaking ties.
// Blanks must go first because the comparison dereferences both pointers, and listIndex_ is
// rewritten last to match the new positions.
void Engine::CompactScripts() {
  std::erase(scripts_, nullptr);
  std::stable_sort(scripts_.begin(), scripts_.end(), [](const Script* a, const Script* b) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
  });
  for (std::size_t i = 0; i < scripts_.size(); ++i) scripts_[i]->listIndex_ = i;
  scriptsDirty_ = false;
}

void Engine::RegisterScript(Script* s) {
  if (s->registered_) return;
  s->registered_ = true;
  s->sequence_ = nextScriptSequence_++;
  s->listIndex_ = scripts_.size();
  scripts_.push_back(s);
  scriptsDirty_ = true;
}

void Engine::UnregisterScript(Script* s) {
  if (!s->registered_) return;
  s->registered_ = false;
  // The stored index normally finds the slot at once; the check guards against blanking another
  // script's slot, and the fallback searches the list.
  if (s->listIndex_ < scripts_.size() && scripts_[s->listIndex_] == s) {
    scripts_[s->listIndex_] = nullptr;
  } else {
    std::replace(scripts_.begin(), scripts_.end(), s, static_cast<Script*>(nullptr));
  }
  scriptsDirty_ = true;
}

void Engine::ForEachActiveScript(const std::function<void(Script*)>& fn) {
  ForEachScript([&fn](Script* s) {
    if (s->started_ && s->enableDelivered()) fn(s);
  });
}

std::size_t Engine::scriptCount() const {
  return static_cast<std::size_t>(std::count_if(scripts_.begin(), scripts_.end(), [](Script* s) { return s; }));
}

void Engine::Frame() {
  // The engine that was current comes back at the end of the frame, so stepping one engine from
  // within another's context does not switch engines for the caller.
  Engine* saved = g_current;
  g_current = this;
  inFrame_ = true;
  double t0 = Now();

  RunHooks(FramePhase::Input);
  double t1 = Now();

  UpdateTime();
  RunHooks(FramePhase::PostTimeUpdate);
  double t2 = Now();

  int steps = 0;
  // Runs as many whole steps as game time has room for and carries the rest over: with a step of
  // 0.02 and time at 0.05, steps land on 0.02 and 0.04, and 0.01 waits. The small tolerance keeps
  // rounding from delaying a step that falls exactly on the current time. A step of zero or less
  // would never catch up, so it runs none.
  while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9 && time_.fixedDeltaTime > 0) {
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    ForEachScript([](Script* s) {
      if (s->started_ && s->enableDelivered()) SafeCall([s] { s->FixedUpdate(); });
    });
    RunHooks(FramePhase::FixedStep);
    time_.inFixedStep = false;
    ++steps;
  }
  double t3 = Now();

  RunHooks(FramePhase::UpdateBegin);
  ForEachScript([](Script* s) {
    if (!s->started_ && s->enableDelivered()) {
      // Set before the call, so a Start that throws is not tried again. Start has its own pass,
      // which puts the pending Starts ahead of this frame's Updates; a script registered during
      // that pass gets its Start next frame and no Update before it.
      s->started_ = true;
      SafeCall([s] { s->Start(); });
    }
  });
  ForEachScript([](Script* s) {
    if (s->started_ && s->enableDelivered()) SafeCall([s] { s->Update(); });
  });
  RunRoutines();
  double t4 = Now();

  ForEachScript([](Script* s) {
    if (s->started_ && s->enableDelivered()) SafeCall([s] { s->LateUpdate(); });
  });
  RunHooks(FramePhase::LateUpdate);
  RunHooks(FramePhase::PostLateUpdate);
  double t5 = Now();

  // Destroys wait until the script phases are over, so an object queued during Update still gets
  // its LateUpdate in this frame.
  FlushDestroys();
  RunHooks(FramePhase::EndOfFrame);
  double t6 = Now();

  RunHooks(FramePhase::Render);
  double t7 = Now();

  ++time_.frameCount;
  inFrame_ = false;
  profile_ = FrameProfile{t1 - t0, t2 - t1, t3 - t2, t4 - t3, t5 - t4, t6 - t5, t7 - t6, t7 - t0, steps};
  g_current = saved ? saved : this;
}

void Engine::Step(double dt) {
  if (manualClock_) manualClock_->Advance(dt);
  Frame();
}

void Engine::StepFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

void Engine::QueueDestroy(Object* obj, float delaySeconds) {
  if (obj->IsDestroying()) return;
  // The due time is in scaled game time, so a timeScale of 0 holds delayed destroys back. Queued
  // at time 2.0 with a delay of 0.5, an object goes in the first flush at 2.5 or later; a negative
  // delay counts as 0.
  destroyQueue_.push_back({Ref<Object>(obj), time_.time + std::max(0.0f, delaySeconds)});
}

void Engine::FlushDestroys() {
  if (destroyQueue_.empty()) return;
  // The queue is moved aside because destroy callbacks may queue more objects; those land in the
  // fresh queue and wait for the next flush.
  auto due = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (auto& d : due) {
    if (d.due > time_.time + 1e-9) {
      destroyQueue_.push_back(std::move(d));
      continue;
    }
    // The reference yields null if the object died by another route in the meantime.
    if (Object* o = d.obj.Get()) Object::DestroyImmediate(o);
  }
}

Scene* Engine::CreateScene(const std::string& name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(name, buildIndex, nextSceneHandle_++));
  Scene* s = scenes_.back().get();
  if (!activeScene_) activeScene_ = s;
  return s;
}

bool Engine::SetActiveScene(Scene* scene) {
  if (!scene || !scene->isLoaded()) return false;
  for (auto& s : scenes_) {
    if (s.get() == scene) {
      activeScene_ = scene;
      return true;
    }
  }
  return false;
}

Scene* Engine::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

Scene* Engine::GetSceneByBuildIndex(int buildIndex) const {
  for (auto& s : scenes_) {
    if (s->buildIndex() == buildIndex) return s.get();
  }
  return nullptr;
}

std::vector<Scene*> Engine::Scenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

void Engine::DestroyScene(Scene* scene) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& p) { return p.get() == scene; });
  if (it == scenes_.end()) return;
  // Roots go one at a time: a destroy callback may touch the others.
  while (!scene->roots_.empty()) Object::DestroyImmediate(scene->roots_.back().get());
  // Searched again because destroy callbacks may have created or dropped scenes, which invalidates
  // the first iterator.
  it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& p) { return p.get() == scene; });
  std::unique_ptr<Scene> dead = std::move(*it);
  scenes_.erase(it);
  if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void Engine::DontDestroyOnLoad(Object* obj) {
  Engine* e = Current();
  if (!e || IsNull(obj)) return;
  GameObject* g = dynamic_cast<GameObject*>(obj);
  if (!g) {
    if (auto* c = dynamic_cast<Component*>(obj)) g = c->gameObject();
  }
  if (!g) return;
  while (g->parent()) g = g->parent();
  if (g->scene() == e->dontDestroyScene_) return;
  // Only roots can sit in the kept scene's root list, so the climb above moves the whole tree that
  // the object belongs to.
  g->Reparent(nullptr, -1, e->dontDestroyScene_);
}

void Engine::SendApplicationPause(bool paused) {
  // Unlike the frame callbacks, the application messages also reach scripts that have not started
  // or are disabled.
  ForEachScript([paused](Script* s) { SafeCall([s, paused] { s->OnApplicationPause(paused); }); });
}

void Engine::SendApplicationFocus(bool focused) {
  ForEachScript([focused](Script* s) { SafeCall([s, focused] { s->OnApplicationFocus(focused); }); });
}

void Engine::SendApplicationQuit() {
  ForEachScript([](Script* s) { SafeCall([s] { s->OnApplicationQuit(); }); });
}

}  // namespace engine

namespace engine {

// The start time is captured when this is called, and the condition is tested once per frame by
// RunRoutines. A wait of 2 begun at time 3.0 ends in the first frame whose time is at least 5.0;
// the scaled form stands still while timeScale is 0.
WaitUntil WaitForSeconds(float seconds, bool unscaled) {
  double start = unscaled ? Engine::Get().time().unscaledTime : Engine::Get().time().time;
  return WaitUntil([start, seconds, unscaled] {
    TimeState& t = Engine::Get().time();
    return (unscaled ? t.unscaledTime : t.time) - start >= seconds;
  });
}

RoutineHandle Engine::StartRoutine(Script* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto running = std::make_shared<bool>(true);
  uint64_t id = nextRoutineId_++;
  // Like the engine the game was written for, a routine runs to its first wait at once.
  h.resume();
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
  if (h.done()) {
    *running = false;
    h.destroy();
    return RoutineHandle(running, id);
  }
  // Started inside a frame, its first wait ends in the next one; started between
  // frames, in the coming one.
  int64_t startFrame = inFrame_ ? time_.frameCount : time_.frameCount - 1;
  routines_.push_back(RoutineRec{Ref<Script>(owner), h, running, id, startFrame});
  return RoutineHandle(running, id);
}

void Engine::StopRoutine(uint64_t id) {
  for (auto& r : routines_) {
    if (r.id == id && *r.running) {
      *r.running = false;  // destroyed at the next walk, never while it runs
    }
  }
}

void Engine::StopRoutinesOf(const Script* owner) {
  for (auto& r : routines_) {
    if (r.owner.Get() == owner) *r.running = false;
  }
}

void Engine::RunRoutines() {
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineRec& r = routines_[i];
    Script* owner = r.owner.Get();
    // Deactivating the owner's object ends its routines for good rather than pausing them. Only
    // the object's activity is tested here, not whether the script is enabled.
    if (!*r.running || !owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
      *r.running = false;
      continue;
    }
    // frameCount rises at the end of Frame. A routine started during frame 7 is stamped 7 and held
    // until frame 8; one started between those frames, when the count is already 8, is also
    // stamped 7 and so runs in frame 8.
    if (r.startFrame == time_.frameCount) continue;  // started this frame
    auto& ready = r.handle.promise().ready;
    bool go = true;
    if (ready) {
      try {
        go = ready();
      } catch (const std::exception& e) {
        Debug::LogException(e);
        *r.running = false;
        continue;
      }
    }
    if (!go) continue;
    Routine::Handle h = r.handle;
    h.resume();  // may start routines: routines_ can grow, so refetch by index
    RoutineRec& after = routines_[i];
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        Debug::LogException(e);
      } catch (...) {
        Debug::LogException("unknown exception in a routine");
      }
      *after.running = false;
    } else if (h.done()) {
      *after.running = false;
    }
  }
  // Drop what ended; a routine's frame is destroyed only here, outside its own run.
  std::erase_if(routines_, [](RoutineRec& r) {
    if (*r.running) return false;
    r.handle.destroy();
    return true;
  });
}

}  // namespace engine
