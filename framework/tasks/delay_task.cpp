/*
 * Waits that the frame loop counts down: Delay registers one shared DelayDefine as an Update
 * action and gives the same object to the awaitable, whose await stores the routine that Next
 * resumes.
 */
#include "framework/tasks/delay_task.h"

#include "framework/time/time.h"

namespace framework {

void DelayTask::DelayDefine::OnCompleted(Continuation c) { continuation = std::move(c); }

bool DelayTask::DelayDefine::Next() {
  if (token_.stop_requested()) {
    done = true;
    continuation.Drop();
    return false;
  }
  elapsed += Time::deltaTime();
  // With time 1.5 and frames of 0.5, elapsed is 0.5, 1.0, then 1.5, so the third call resumes the
  // routine.
  if (time > elapsed) return true;
  done = true;
  Continuation c = std::move(continuation);
  c.Run();
  return false;
}

DelayTask::RunerAwaitable DelayTask::Delay(int milliseconds, std::stop_token token) {
  return Delay(engine::TimeSpan::FromMilliseconds(milliseconds), std::move(token));
}

DelayTask::RunerAwaitable DelayTask::Delay(engine::TimeSpan span, std::stop_token token) {
  auto define = std::make_shared<DelayDefine>(span.TotalSeconds(), std::move(token));
  RunerAwaitable awaitable{PlayerLoopState::Update, define};
  AsyncTask::AddAction(PlayerLoopState::Update, define);
  return awaitable;
}

}  // namespace framework
