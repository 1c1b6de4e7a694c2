#pragma once
// framework::Task<T>: the routines that wait on the frame loop, as C++20 coroutines.
// A routine starts at once, runs until its first wait and ends by itself; the Task
// it returns may be awaited (by another Task) for its result or error, or dropped.
// An error nobody awaits is written to the exception log.
//
// A routine is tied to the owner named by its first parameter that names one: the
// object of a member function when that can die, else the first argument that is
// an OwnerHandle (an empty one: no owner) or a pointer, reference or Ref to anything
// that can die. After each wait it resumes only while that owner lives; once the
// owner is gone the routine is ended where it waits, and so is any routine awaiting
// it.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "framework/tasks/continuation.h"
#include "framework/time/owner_handle.h"

namespace framework {

template <class T = void>
class Task;

namespace detail {

template <class X>
struct IsRef : std::false_type {};
template <class X>
struct IsRef<engine::Ref<X>> : std::true_type {};

// Whether a parameter of type X names an owner.
template <class X>
constexpr bool NamesOwner() {
  using D = std::remove_cv_t<X>;
  if constexpr (std::is_same_v<D, OwnerHandle> || IsRef<D>::value || std::is_base_of_v<engine::Tracked, D>) {
    return true;
  } else if constexpr (std::is_pointer_v<D>) {
    return std::is_base_of_v<engine::Tracked, std::remove_cv_t<std::remove_pointer_t<D>>>;
  } else {
    return false;
  }
}

template <class X>
OwnerHandle OwnerOf(X& p) {
  using D = std::remove_cv_t<X>;
  if constexpr (std::is_same_v<D, OwnerHandle>) {
    return p;
  } else if constexpr (IsRef<D>::value) {
    return OwnerHandle(p);
  } else if constexpr (std::is_pointer_v<D>) {
    return OwnerHandle(static_cast<const engine::Tracked*>(p));
  } else {
    return OwnerHandle(static_cast<const engine::Tracked*>(&p));
  }
}

// The owner named by the first parameter that names one (none: no owner).
template <class... Xs>
OwnerHandle FirstOwner(Xs&... params) {
  OwnerHandle owner;
  bool found = false;
  auto consider = [&](auto& p) {
    if constexpr (NamesOwner<std::remove_reference_t<decltype(p)>>()) {
      if (!found) {
        owner = OwnerOf(p);
        found = true;
      }
    }
  };
  (consider(params), ...);
  return owner;
}

struct TaskStateBase {
  bool done = false;
  bool observed = false;
  std::exception_ptr error;
  // The routine awaiting this one.
  std::coroutine_handle<> continuation;
  OwnerHandle continuationOwner;
  bool continuationOwned = false;

  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  ~TaskStateBase() {
    if (!error || observed) return;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);
    } catch (...) {
      engine::Debug::LogException("unknown exception in a task");
    }
  }
  // The awaiting routine, to be resumed now (or null when it must not run).
  std::coroutine_handle<> TakeContinuation() {
    std::coroutine_handle<> c = std::exchange(continuation, {});
    if (c && !continuationOwner.alive()) {
      if (continuationOwned) c.destroy();
      return {};
    }
    return c;
  }
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

// Marks promises whose frames the framework owns.
struct FrameworkPromise {
  OwnerHandle owner;
};

template <class P>
OwnerHandle OwnerOfPromise(std::coroutine_handle<P> h) {
  if constexpr (std::is_base_of_v<FrameworkPromise, P>) {
    return h.promise().owner;
  } else {
    return {};
  }
}

template <class P>
Continuation ContinuationOf(std::coroutine_handle<P> h) {
  return Continuation(h, OwnerOfPromise(h), std::is_base_of_v<FrameworkPromise, P>);
}

template <class T>
struct TaskPromiseBase : FrameworkPromise {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

  TaskPromiseBase() = default;
  template <class... Params>
  explicit TaskPromiseBase(Params&... params) {
    owner = FirstOwner(params...);
  }
  TaskPromiseBase(const TaskPromiseBase&) = delete;
  TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
  // Destroyed before finishing: the routine was ended where it waited, and so is the
  // routine awaiting it.
  ~TaskPromiseBase() {
    if (state->done) return;
    std::coroutine_handle<> c = std::exchange(state->continuation, {});
    if (c && state->continuationOwned) c.destroy();
  }

  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      std::shared_ptr<TaskState<T>> s = h.promise().state;
      s->done = true;
      h.destroy();
      std::coroutine_handle<> next = s->TakeContinuation();
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->error = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  using TaskPromiseBase<T>::TaskPromiseBase;
  template <class U>
  void return_value(U&& v) {
    this->state->value.emplace(std::forward<U>(v));
  }
};
template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  using TaskPromiseBase<void>::TaskPromiseBase;
  void return_void() {}
};

}  // namespace detail

template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;

  bool IsCompleted() const { return state_->done; }

  bool await_ready() const noexcept { return state_->done; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    state_->continuation = h;
    state_->continuationOwner = detail::OwnerOfPromise(h);
    state_->continuationOwned = std::is_base_of_v<detail::FrameworkPromise, P>;
  }
  T await_resume() {
    state_->observed = true;
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
  }

 private:
  friend struct detail::TaskPromiseBase<T>;
  explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
  return Task<T>(state);
}

}  // namespace framework
