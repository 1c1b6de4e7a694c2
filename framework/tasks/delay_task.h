#pragma once
// DelayTask.Delay: resumes a routine after a span of scaled game time, counted at
// the start of each update phase from the frame after it was made (so it stands
// still while game time is paused and runs twice as fast at speed 2). Await it at
// once, on the main thread. A stop request ends the wait without resuming.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <stop_token>

#include "engine/text/time_span.h"
#include "framework/tasks/async_task.h"

namespace framework {

class DelayTask {
 public:
  class DelayDefine : public IPlayerLoop {
   public:
    DelayDefine(double seconds, std::stop_token token) : time(seconds), token_(std::move(token)) {}
    double time;
    double elapsed = 0;
    Continuation continuation;
    // Set once its time has run out (or it was stopped).
    bool done = false;

    void OnCompleted(Continuation c) override;
    bool Next() override;

   private:
    std::stop_token token_;
  };

  struct RunerAwaitable {
    PlayerLoopState loopState = PlayerLoopState::Update;
    std::shared_ptr<DelayDefine> loop;

    bool Next() { return loop->Next(); }
    void OnCompleted(Continuation c) { loop->OnCompleted(std::move(c)); }

    // A delay already over when awaited resumes at once rather than never.
    bool await_ready() const noexcept { return loop->done; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
      OnCompleted(detail::ContinuationOf(h));
    }
    void await_resume() const noexcept {}
  };

  static RunerAwaitable Delay(int milliseconds, std::stop_token token = {});
  static RunerAwaitable Delay(engine::TimeSpan span, std::stop_token token = {});
};

}  // namespace framework
