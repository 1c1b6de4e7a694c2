/*
 * Runs timers from two queues: one counts down by frame time, the other compares a fixed end time
 * with the wall clock. Adding a timer queues an entry and files its Tag under the returned id;
 * Cancel, ForceComplete, Pause and Resume only set flags on that shared Tag. The update system
 * calls UpdateTimers, whose passes read the flags, run the callbacks and move surviving entries to
 * a cache queue that is then swapped in. Timer reaches all this through the kernel component,
 * which makes the TimerBehaviour on first request.
 */
#include "framework/time/timer.h"

#include <algorithm>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "framework/core/identification.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/core/systems.h"
#include "framework/time/time.h"

namespace framework {

VESK_REGISTER_TYPE(TimerBehaviour, WorkBehaviour);

class TimerBehaviourUpdateSystem : public UpdateSystem<TimerBehaviour> {
 public:
  void Update(TimerBehaviour* self) override { self->UpdateTimers(); }
};
KERNEL_SYSTEM(TimerBehaviourUpdateSystem);

TimerBehaviour* KernelInternalComponent::GetTimerBehaviour() {
  if (!timerBehaviourMade) {
    timerBehaviour = AddComponent<TimerBehaviour>();
    timerBehaviourMade = true;
    timerBehaviour->Init();
  }
  return timerBehaviour;
}

void TimerBehaviour::Init() {
  timerQueue.clear();
  timerQueueCache.clear();
  unscaledQueue.clear();
  unscaledQueueCache.clear();
  tags.clear();
}

int64_t TimerBehaviour::AddEndTime(int64_t endTime, TimerType timerType, float interval, TimerUpdate update,
                                   TimerComplete complete, OwnerHandle owner) {
  int64_t uid = Identification::Generate();
  // Shared by the queue entry and the map, so a timer can be flagged by id without searching the
  // queues.
  auto tag = std::make_shared<Tag>();
  if (timerType == TimerType::UnscaledRealtime) {
    unscaledQueue.push_back({uid, interval, 0, tag, endTime, std::move(update), std::move(complete), std::move(owner)});
  } else if (timerType == TimerType::Scaled || timerType == TimerType::UnscaledGametime ||
             timerType == TimerType::UnscalePause) {
    // Game-time timers keep no end time, so it is turned into seconds left: an end 2500 ms ahead
    // gives 2.5. One already past gives zero or less and completes on the first pass that counts
    // it.
    float left = static_cast<float>(endTime - Time::GetTimestampNowms()) * 0.001f;
    timerQueue.push_back({uid, interval, 0, tag, timerType, left, std::move(update), std::move(complete), std::move(owner)});
  }
  tags[uid] = tag;
  return uid;
}

int64_t TimerBehaviour::AddDuration(float duration, TimerType timerType, float interval, TimerUpdate update,
                                    TimerComplete complete, OwnerHandle owner) {
  if (timerType == TimerType::UnscaledRealtime) {
    // Fixes the end on the wall clock: 1.5 s becomes now + 1500 ms.
    int64_t end = Time::GetTimestampNowms() + static_cast<int64_t>(duration * 1000.0f);
    return AddEndTime(end, timerType, interval, std::move(update), std::move(complete), std::move(owner));
  }
  int64_t uid = Identification::Generate();
  auto tag = std::make_shared<Tag>();
  if (timerType == TimerType::Scaled || timerType == TimerType::UnscaledGametime ||
      timerType == TimerType::UnscalePause) {
    timerQueue.push_back(
        {uid, interval, 0, tag, timerType, duration, std::move(update), std::move(complete), std::move(owner)});
  }
  tags[uid] = tag;
  return uid;
}

// The entry stays queued until a pass reaches it and drops it. An unknown or finished id is
// ignored, and a completion already forced still runs.
void TimerBehaviour::Cancel(int64_t uid) {
  auto it = tags.find(uid);
  if (it != tags.end()) it->second->isCancel = true;
}

void TimerBehaviour::ForceComplete(int64_t uid) {
  auto it = tags.find(uid);
  if (it == tags.end()) return;
  // Both flags are needed: isCancel makes DropIfEnded end the entry, and forceComplete makes it
  // run the completion. That happens in a pass, not inside this call.
  it->second->isCancel = true;
  it->second->forceComplete = true;
}

void TimerBehaviour::Pause(int64_t uid) { SetPaused(uid, true); }
void TimerBehaviour::Resume(int64_t uid) { SetPaused(uid, false); }

void TimerBehaviour::SetPaused(int64_t uid, bool pause) {
  auto it = tags.find(uid);
  if (it == tags.end()) return;
  Tag& tag = *it->second;
  // Tested before isCancel, which a forced timer also has set; the other order would log the wrong
  // warning.
  if (tag.forceComplete) {
    engine::Debug::LogWarning(pause ? "已被强制完成的计时器无法暂停" : "已被强制完成的计时器无法恢复");
  } else if (tag.isCancel) {
    engine::Debug::LogWarning(pause ? "已被取消的计时器无法暂停" : "已被取消的计时器无法恢复");
  } else {
    tag.isPaused = pause;
  }
}

void TimerBehaviour::UpdateTimers() {
  GameTimePass();
  // Runs second, so a wall-clock timer added by a game-time callback is already visited in this
  // frame.
  WallClockPass();
}

namespace {

// One action of a timer: an error is logged with the timer's id and the pass goes on
// with the other timers, which keep counting this frame.
template <class F>
void Contained(const char* what, int64_t uid, F&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    engine::Debug::LogException(std::string("Timer ") + std::to_string(uid) + " " + what + " failed: " + e.what());
  } catch (...) {
    engine::Debug::LogException(std::string("Timer ") + std::to_string(uid) + " " + what + " failed");
  }
}

// Ends a cancelled timer or one whose owner is gone: true when the entry is done.
// A forced completion still runs its action.
template <class Content>
bool DropIfEnded(Content& t, std::unordered_map<int64_t, std::shared_ptr<TimerBehaviour::Tag>>& tags) {
  if (!t.tag->isCancel && t.owner.alive()) return false;
  // The id is removed before the completion runs, so a callback that cancels or forces its own
  // timer finds nothing.
  tags.erase(t.uid);
  if (t.tag->forceComplete && t.complete && t.owner.alive()) Contained("completion", t.uid, t.complete);
  return true;
}

}  // namespace

void TimerBehaviour::GameTimePass() {
  _updateDeltaTime = Time::deltaTime();
  // The count is fixed up front, so timers added by callbacks are not handled in this pass. Each
  // entry is moved out to a local before its callbacks run, so changes to the queue cannot disturb
  // it.
  const std::size_t n = timerQueue.size();
  for (std::size_t i = 0; i < n; ++i) {
    TimerContent t = std::move(timerQueue.front());
    timerQueue.pop_front();
    // Comes before the pause check, so a paused timer can still be cancelled, forced or dropped
    // with its owner.
    if (DropIfEnded(t, tags)) continue;
    if (t.tag->isPaused) {
      timerQueueCache.push_back(std::move(t));
      continue;
    }
    float dt = _cacheDeltaTime;
    switch (t.type) {
      case TimerType::Scaled:
        dt = _updateDeltaTime;
        break;
      case TimerType::UnscaledGametime:
        dt = Time::unscaledDeltaTime();
        break;
      case TimerType::UnscalePause:
        // A speed of 0 written without a pause would divide by zero: count real
        // time unless the engine is stopped.
        if (Time::timeScale > 0) {
          // Takes the game speed back out but still stops with a pause: a delta of 0.032 at speed
          // 2 counts 0.016, and a delta of 0 counts 0.
          dt = _updateDeltaTime / Time::timeScale;
        } else {
          dt = _updateDeltaTime == 0 ? 0 : Time::unscaledDeltaTime();
        }
        break;
      default:
        break;
    }
    _cacheDeltaTime = dt;
    t.pass += dt;
    t.leftTime -= dt;
    if (t.pass >= t.interval) {
      // The surplus is carried over: interval 1 with pass 1.15 fires and keeps 0.15. At most one
      // update runs per pass, so after a long frame the rest follow in later passes; an interval
      // of 0 fires on each pass.
      t.pass -= t.interval;
      if (t.update) Contained("update", t.uid, [&] { t.update(std::max(t.leftTime, 0.0)); });
    }
    if (t.leftTime <= 0) {
      tags.erase(t.uid);
      // The owner is checked again because the update just above may have ended it.
      if (t.complete && t.owner.alive()) Contained("completion", t.uid, t.complete);
    } else {
      timerQueueCache.push_back(std::move(t));
    }
  }
  std::swap(timerQueue, timerQueueCache);
}

void TimerBehaviour::WallClockPass() {
  _unscaledTotalTime = Time::unscaledDeltaTime();
  const std::size_t n = unscaledQueue.size();
  for (std::size_t i = 0; i < n; ++i) {
    UnscaledTimerContent t = std::move(unscaledQueue.front());
    unscaledQueue.pop_front();
    if (DropIfEnded(t, tags)) continue;
    int64_t now = Time::GetTimestampNowms();
    t.pass += _unscaledTotalTime;
    if (t.pass >= t.interval) {
      t.pass -= t.interval;
      if (t.update) {
        // The time left comes from the end time and the clock, clamped at 0, while the update
        // interval is counted in unscaled frame time.
        Contained("update", t.uid, [&] { t.update(std::max(static_cast<double>(t.endTime - now) * 0.001, 0.0)); });
      }
    }
    if (now < t.endTime) {
      unscaledQueueCache.push_back(std::move(t));
    } else {
      tags.erase(t.uid);
      if (t.complete && t.owner.alive()) Contained("completion", t.uid, t.complete);
    }
  }
  std::swap(unscaledQueue, unscaledQueueCache);
}

TimerBehaviour* Timer::Service() {
  if (!KernelInternalComponent::Alive()) {
    engine::Debug::LogError("Timer: the framework host does not exist");
    return nullptr;
  }
  return KernelInternalComponent::instance->GetTimerBehaviour();
}

void Timer::Cancel(int64_t uid) {
  // Timers go with the framework host: once it is gone there is nothing to cancel
  // (owners cancel theirs as they are torn down after it).
  if (!KernelInternalComponent::Alive()) return;
  if (TimerBehaviour* s = Service()) s->Cancel(uid);
}

// Unlike Cancel, this logs an error when the host is gone, because it goes straight to Service.
void Timer::ForceComplete(int64_t uid) {
  if (TimerBehaviour* s = Service()) s->ForceComplete(uid);
}

}  // namespace framework
