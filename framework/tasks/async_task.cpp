/*
 * Resumes waiting routines and polls actions at fixed points of the engine frame, and runs
 * background jobs on worker threads. Init must run first: it fills an installation with queues and
 * runners, hooks their steps into the frame, then publishes it. Additions find that installation
 * through a weak reference and throw when it or the requested state is absent. Locks guard only
 * the handover lists, so callbacks run with no lock held.
 */
#include "framework/tasks/async_task.h"

#include <condition_variable>
#include <deque>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/text/format.h"

namespace framework {
namespace {

// Sizes the arrays indexed by PlayerLoopState, so it must stay above the highest value, 4.
constexpr int kStates = 5;

// Call only inside a catch handler: the bare throw rethrows the current exception, and without one
// it terminates the program.
void LogCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  } catch (...) {
    engine::Debug::LogException("unknown exception");
  }
}

// Continuations waiting for one point of the frame.
class ContinuationQueue {
 public:
  void Add(Continuation c) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(c));
  }
  void Step() {
    std::vector<Continuation> now;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Taking the whole list first lets a continuation call Add while running without deadlocking
      // on the mutex.
      now.swap(waiting_);
    }
    for (Continuation& c : now) {
      try {
        c.Run();
      } catch (...) {
        LogCurrentException();
      }
    }
  }

 private:
  std::mutex mutex_;
  std::vector<Continuation> waiting_;
};

// Actions asked once per frame whether they are done.
class ActionRunner {
 public:
  void Add(std::shared_ptr<IPlayerLoop> action) {
    std::lock_guard<std::mutex> lock(mutex_);
    joining_.push_back(std::move(action));
  }
  void Step() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // New actions wait in joining_ so that a Next which adds another action cannot resize
      // actions_ during the loop below.
      for (auto& a : joining_) actions_.push_back(std::move(a));
      joining_.clear();
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
      // Stays false if Next throws, so a failing action is logged once and dropped.
      bool again = false;
      try {
        again = actions_[i]->Next();
      } catch (...) {
        LogCurrentException();
      }
      // Compacts in place, keeping order. If the second of three actions finishes, the third moves
      // to index 1 and the resize leaves 2.
      if (again) actions_[kept++] = std::move(actions_[i]);
    }
    actions_.resize(kept);
  }

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<IPlayerLoop>> joining_;
  std::vector<std::shared_ptr<IPlayerLoop>> actions_;  // main thread only
};

struct Installation {
  std::shared_ptr<ContinuationQueue> yielders[kStates];
  std::shared_ptr<ActionRunner> runners[kStates];
};

// The installation of the current engine, readable from any thread.
std::mutex g_installedMutex;
// Weak, so this global does not keep the installation alive after its engine's module is gone.
std::weak_ptr<Installation> g_installed;

std::shared_ptr<Installation> Installed() {
  std::lock_guard<std::mutex> lock(g_installedMutex);
  return g_installed.lock();
}

// Per-engine owner of the installation: it goes with its engine.
struct TaskLoopRunners {
  explicit TaskLoopRunners(engine::Engine&) : installation(std::make_shared<Installation>()) {}
  std::shared_ptr<Installation> installation;
};

// A few worker threads for background work, joined at exit.
class WorkerPool {
 public:
  ~WorkerPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Jobs not yet started are discarded, while running ones finish before join returns.
      stopping_ = true;
      jobs_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
      // Threads start on demand: a post adds one only when no worker is idle and fewer than 4
      // exist. With four long jobs running, a fifth stays queued until a worker returns.
      if (threads_.size() < kThreads && idle_ == 0) threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
  }

 private:
  static constexpr std::size_t kThreads = 4;
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (stopping_) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      // An exception escaping here would terminate the process; the job built by Run catches what
      // its work throws.
      job();
      // Destroys the job's captures before the mutex is taken again, so their destructors may post
      // jobs.
      job = nullptr;
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  int idle_ = 0;
  bool stopping_ = false;
};

}  // namespace

const char* PlayerLoopStateName(PlayerLoopState state) {
  switch (state) {
    case PlayerLoopState::Update: return "Update";
    case PlayerLoopState::PostLateUpdate: return "PostLateUpdate";
    case PlayerLoopState::LastPostLateUpdate: return "LastPostLateUpdate";
    case PlayerLoopState::PostTimeUpdate: return "PostTimeUpdate";
    case PlayerLoopState::LastPostTimeUpdate: return "LastPostTimeUpdate";
  }
  return "Unknown";
}

void AsyncTask::Init() {
  engine::Engine& e = engine::Engine::Get();
  // A second pass would replace the queues and add further hooks.
  if (e.FindModule<TaskLoopRunners>()) return;
  std::shared_ptr<Installation> inst = e.Module<TaskLoopRunners>().installation;
  struct Point {
    PlayerLoopState state;
    engine::FramePhase phase;
    bool atFront;
  };
  for (Point p : {Point{PlayerLoopState::Update, engine::FramePhase::UpdateBegin, true},
                  Point{PlayerLoopState::LastPostLateUpdate, engine::FramePhase::PostLateUpdate, false},
                  Point{PlayerLoopState::LastPostTimeUpdate, engine::FramePhase::PostTimeUpdate, false}}) {
    int i = static_cast<int>(p.state);
    auto queue = inst->yielders[i] = std::make_shared<ContinuationQueue>();
    auto runner = inst->runners[i] = std::make_shared<ActionRunner>();
    // The continuation step first, then the runner step.
    if (p.atFront) {
      // Front hooks are registered in reverse, since each goes ahead of the one before.
      e.AddHook(p.phase, [runner] { runner->Step(); }, true);
      e.AddHook(p.phase, [queue] { queue->Step(); }, true);
    } else {
      e.AddHook(p.phase, [queue] { queue->Step(); });
      e.AddHook(p.phase, [runner] { runner->Step(); });
    }
  }
  // Published last, so other threads cannot see half-filled slots.
  std::lock_guard<std::mutex> lock(g_installedMutex);
  g_installed = inst;
}

namespace {

// The installation when `state` is installed in it; throws otherwise.
std::shared_ptr<Installation> Require(PlayerLoopState state) {
  std::shared_ptr<Installation> inst = Installed();
  int i = static_cast<int>(state);
  // The range check must precede the indexing. PostLateUpdate (1) is in range, but Init leaves its
  // slot null, so it throws too.
  if (!inst || i < 0 || i >= kStates || !inst->yielders[i]) {
    throw InvalidOperationException(engine::Format("当前{0}状态未注入。", PlayerLoopStateName(state)));
  }
  return inst;
}

}  // namespace

void AsyncTask::CheckInstalled(PlayerLoopState state) { Require(state); }

void AsyncTask::AddAction(PlayerLoopState state, std::shared_ptr<IPlayerLoop> action) {
  // The temporary pointer from Require keeps the installation alive until Add returns.
  Require(state)->runners[static_cast<int>(state)]->Add(std::move(action));
}

void AsyncTask::AddContinuation(PlayerLoopState loopState, Continuation continuation) {
  Require(loopState)->yielders[static_cast<int>(loopState)]->Add(std::move(continuation));
}

void AsyncTask::RunInBackground(std::function<void()> job) {
  // Built on the first job and destroyed at program exit, where the workers are joined.
  static WorkerPool pool;
  pool.Post(std::move(job));
}

}  // namespace framework
