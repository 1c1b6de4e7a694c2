#pragma once
// Per-frame routines started on a script: C++20 coroutines resumed once per frame
// after the scripts' Update, while their script lives and its object is active.
//
//   engine::Routine Poll(std::shared_ptr<Request> r) {
//     engine::WaitUntil done([r] { return r->isDone(); });
//     co_await done;
//     ...
//   }
// Await a named WaitUntil when its predicate captures anything with a destructor:
// this compiler destroys the temporaries of a co_await operand twice.
//   RoutineHandle h = script->StartRoutine(Poll(r));
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Script;

class Routine {
 public:
  struct promise_type {
    // Resumes when this answers true (null: next frame).
    std::function<bool()> ready;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().ready = nullptr; }
  void await_resume() const noexcept {}
};

// co_await WaitUntil(pred): resume in the first frame (from the next one) where pred holds.
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().ready = std::move(pred); }
  void await_resume() const noexcept {}
};

// co_await WaitForSeconds(s): scaled game time, or unscaled with the flag.
WaitUntil WaitForSeconds(float seconds, bool unscaled = false);

// Tells whether a started routine is still running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<bool> running, uint64_t id) : running_(std::move(running)), id_(id) {}
  bool IsRunning() const { return running_ && *running_; }
  uint64_t id() const { return id_; }

 private:
  std::shared_ptr<bool> running_;
  uint64_t id_ = 0;
};

}  // namespace engine
