#pragma once
// A result that completes once, on the main thread, and can be awaited by a C++20
// coroutine: the awaitable result of a download or of the bundle check.
//   AsyncResultSource<T> completes it (the `tcs` of the objects that drive the work);
//   AsyncResult<T> is the awaitable side, and also the return type of coroutines.
// Continuations run inline, inside the call that completes the result. A coroutine
// returning AsyncResult<T> starts at once; an exception out of it goes to whoever
// awaits it, and is logged when nobody ever does.
// Await a named result (`auto r = F(...); x = co_await r;`), never a call with
// temporaries in the operand: this compiler destroys such temporaries twice.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace framework {

namespace detail {
template <class T>
struct AsyncState {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  bool observed = false;
  std::vector<std::function<void()>> continuations;

  ~AsyncState() {
    if (error && !observed) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
      } catch (...) {
        engine::Debug::LogException("unknown exception");
      }
    }
  }
  void Complete() {
    done = true;
    auto run = std::move(continuations);
    continuations.clear();
    for (auto& c : run) c();
  }
};
}  // namespace detail

template <class T>
class AsyncResult {
 public:
  AsyncResult() = default;
  explicit AsyncResult(std::shared_ptr<detail::AsyncState<T>> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  bool IsCompleted() const { return state_ && state_->done; }
  // The value; rethrows the error of a failed result. Only once completed.
  const T& Result() const {
    state_->observed = true;
    if (state_->error) std::rethrow_exception(state_->error);
    return *state_->value;
  }
  // Runs `fn` when the result completes (at once when it has).
  void OnCompleted(std::function<void()> fn) const {
    if (state_->done) {
      fn();
    } else {
      state_->continuations.push_back(std::move(fn));
    }
  }

  // Awaiting.
  bool await_ready() const noexcept { return IsCompleted(); }
  void await_suspend(std::coroutine_handle<> h) const {
    state_->continuations.push_back([h] { h.resume(); });
  }
  T await_resume() const { return Result(); }

  // Coroutines returning AsyncResult<T>: eager, the frame frees itself at the end.
  struct promise_type {
    std::shared_ptr<detail::AsyncState<T>> state = std::make_shared<detail::AsyncState<T>>();
    AsyncResult get_return_object() { return AsyncResult(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_value(T v) {
      auto s = state;  // the continuations may outlive this frame's promise
      s->value = std::move(v);
      s->Complete();
    }
    void unhandled_exception() {
      auto s = state;
      s->error = std::current_exception();
      s->Complete();
    }
  };

 private:
  std::shared_ptr<detail::AsyncState<T>> state_;
};

template <class T>
class AsyncResultSource {
 public:
  AsyncResultSource() : state_(std::make_shared<detail::AsyncState<T>>()) {}
  AsyncResult<T> result() const { return AsyncResult<T>(state_); }
  bool completed() const { return state_->done; }
  // False when the result had already completed.
  bool TrySetResult(T value) {
    if (state_->done) return false;
    state_->value = std::move(value);
    state_->Complete();
    return true;
  }
  bool TrySetException(std::exception_ptr e) {
    if (state_->done) return false;
    state_->error = std::move(e);
    state_->Complete();
    return true;
  }

 private:
  std::shared_ptr<detail::AsyncState<T>> state_;
};

}  // namespace framework
