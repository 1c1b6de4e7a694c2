#pragma once
// What a frame-loop step resumes: a waiting coroutine or a plain action, with the
// owner it is tied to. A coroutine whose owner is gone is not resumed; when the
// framework owns its frame (a framework::Task) the frame is destroyed instead, so
// its locals are released and any routine awaiting it ends too.
#include <coroutine>
#include <functional>
#include <utility>

#include "framework/time/owner_handle.h"

namespace framework {

class Continuation {
 public:
  Continuation() = default;
  Continuation(std::function<void()> action, OwnerHandle owner = {})  // NOLINT
      : action_(std::move(action)), owner_(std::move(owner)) {}
  Continuation(std::coroutine_handle<> handle, OwnerHandle owner, bool ownsFrame)
      : handle_(handle), owner_(std::move(owner)), ownsFrame_(ownsFrame) {}
  Continuation(Continuation&& o) noexcept
      : action_(std::move(o.action_)),
        handle_(std::exchange(o.handle_, {})),
        owner_(std::move(o.owner_)),
        ownsFrame_(o.ownsFrame_) {}
  Continuation& operator=(Continuation&& o) noexcept {
    if (this != &o) {
      Drop();
      action_ = std::move(o.action_);
      handle_ = std::exchange(o.handle_, {});
      owner_ = std::move(o.owner_);
      ownsFrame_ = o.ownsFrame_;
    }
    return *this;
  }
  Continuation(const Continuation&) = delete;
  Continuation& operator=(const Continuation&) = delete;
  ~Continuation() { Drop(); }

  explicit operator bool() const { return handle_ || action_; }

  // Resumes or runs it once when its owner lives; drops it otherwise.
  void Run() {
    if (handle_) {
      std::coroutine_handle<> h = std::exchange(handle_, {});
      if (owner_.alive()) {
        h.resume();
      } else if (ownsFrame_) {
        h.destroy();
      }
      return;
    }
    std::function<void()> action = std::move(action_);
    action_ = nullptr;
    if (action && owner_.alive()) action();
  }

  // Forgets it without running; an owned frame is destroyed.
  void Drop() {
    if (handle_ && ownsFrame_) handle_.destroy();
    handle_ = {};
    action_ = nullptr;
  }

 private:
  std::function<void()> action_;
  std::coroutine_handle<> handle_;
  OwnerHandle owner_;
  bool ownsFrame_ = false;
};

}  // namespace framework
