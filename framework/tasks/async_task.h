#pragma once
// The awaitables' points in the engine frame. AsyncTask::Init installs, once per
// engine and before the first scene loads, a continuation queue and an action runner
// at three points of the frame:
//   Update             (0) the front of the update phase (delays resume here)
//   LastPostLateUpdate (2) the very end of the frame (WaitForEndOfFrame)
//   LastPostTimeUpdate (4) the end of the time update
// Each step runs what was queued before it began; what is added while it runs waits
// for the next frame's step. Both accept additions from any thread; errors are
// written to the exception log and do not stop the others.
#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/tasks/continuation.h"
#include "framework/tasks/task.h"

namespace framework {

enum class PlayerLoopState { Update = 0, PostLateUpdate = 1, LastPostLateUpdate = 2, PostTimeUpdate = 3, LastPostTimeUpdate = 4 };

const char* PlayerLoopStateName(PlayerLoopState state);

// An action of a runner, asked once per frame whether it is done.
class IPlayerLoop {
 public:
  virtual ~IPlayerLoop() = default;
  virtual void OnCompleted(Continuation continuation) = 0;
  // True: ask again next frame; false: done, drop it.
  virtual bool Next() = 0;
};

// Thrown by AddAction and AddContinuation for a state that is not installed.
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class AsyncTask {
 public:
  // Installs the three points into the current engine; nothing when already done.
  static void Init();
  static void AddAction(PlayerLoopState state, std::shared_ptr<IPlayerLoop> action);
  static void AddContinuation(PlayerLoopState loopState, Continuation continuation);
  static void AddContinuation(PlayerLoopState loopState, std::function<void()> action, OwnerHandle owner = {}) {
    AddContinuation(loopState, Continuation(std::move(action), std::move(owner)));
  }
  // Throws InvalidOperationException unless `state` is installed.
  static void CheckInstalled(PlayerLoopState state);

  struct YieldAwaitable {
    PlayerLoopState loopState;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
      CheckInstalled(loopState);
      AddContinuation(loopState, detail::ContinuationOf(h));
    }
    void await_resume() const noexcept {}
  };

  // Resumes once at the very end of the current frame.
  static YieldAwaitable WaitForEndOfFrame() { return {PlayerLoopState::LastPostLateUpdate}; }
  // Resumes at the next step of `state` (the default: the start of the next update).
  static YieldAwaitable Yield(PlayerLoopState state = PlayerLoopState::Update) { return {state}; }

  // Runs `work` on a background thread; awaiting the result resumes the routine on
  // the main thread, at the start of an update phase.
  template <class F>
  static auto Run(F work);

 private:
  static void RunInBackground(std::function<void()> job);
};

namespace detail {

// The result of background work, handed to the main thread.
template <class R>
class BackgroundResult {
 public:
  struct State {
    std::mutex mutex;
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<R>, char, R>> value;
    std::exception_ptr error;
    Continuation waiting;
  };

  explicit BackgroundResult(std::shared_ptr<State> s) : state_(std::move(s)) {}

  bool await_ready() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->done;
  }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    AsyncTask::CheckInstalled(PlayerLoopState::Update);
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->done) return false;
    state_->waiting = ContinuationOf(h);
    return true;
  }
  R await_resume() {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<R>) return std::move(*state_->value);
  }

  // On the worker, when the work is over.
  static void Finish(const std::shared_ptr<State>& s) {
    Continuation waiting;
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->done = true;
      waiting = std::move(s->waiting);
    }
    if (!waiting) return;
    try {
      AsyncTask::AddContinuation(PlayerLoopState::Update, std::move(waiting));
    } catch (const InvalidOperationException&) {
      // The engine is gone: nothing is left to resume on.
    }
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace detail

template <class F>
auto AsyncTask::Run(F work) {
  using R = std::invoke_result_t<F&>;
  using Result = detail::BackgroundResult<R>;
  auto state = std::make_shared<typename Result::State>();
  RunInBackground([state, work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<R>) {
        work();
        state->value.emplace('\0');
      } else {
        state->value.emplace(work());
      }
    } catch (...) {
      state->error = std::current_exception();
    }
    Result::Finish(state);
  });
  return Result(state);
}

}  // namespace framework
