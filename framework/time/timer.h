#pragma once
// Timers: an update action at a fixed interval with the time left and a completion
// action at the end, on one of four time bases, cancelled by id. `Timer` is the
// static front of the host's service `TimerBehaviour`, whose update system counts
// every timer down once per frame.
//
// `Add` with a floating-point first argument takes a duration in seconds; with an
// integer, an end time in Unix milliseconds. A timer given an owner is dropped,
// without its actions, once the owner is disposed or destroyed.
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include "framework/core/component.h"
#include "framework/time/owner_handle.h"

namespace framework {

enum class TimerType {
  Scaled = 0,            // scaled frame time: stands still while paused
  UnscaledRealtime = 1,  // the wall clock: ends at a fixed Unix time
  UnscaledGametime = 2,  // unscaled frame time: runs on while paused
  UnscalePause = 3,      // real speed at any game speed, still while paused
};

using TimerUpdate = std::function<void(double left)>;
using TimerComplete = std::function<void()>;

class TimerBehaviour : public WorkBehaviour {
 public:
  struct Tag {
    bool isCancel = false;
    bool forceComplete = false;
    bool isPaused = false;
  };
  struct TimerContent {
    int64_t uid = 0;
    float interval = 0;
    float pass = 0;
    std::shared_ptr<Tag> tag;
    TimerType type = TimerType::Scaled;
    double leftTime = 0;
    TimerUpdate update;
    TimerComplete complete;
    OwnerHandle owner;
  };
  struct UnscaledTimerContent {
    int64_t uid = 0;
    float interval = 0;
    float pass = 0;
    std::shared_ptr<Tag> tag;
    int64_t endTime = 0;
    TimerUpdate update;
    TimerComplete complete;
    OwnerHandle owner;
  };

  float _updateDeltaTime = 0;
  float _unscaledTotalTime = 0;
  std::deque<TimerContent> timerQueue, timerQueueCache;
  std::deque<UnscaledTimerContent> unscaledQueue, unscaledQueueCache;
  std::unordered_map<int64_t, std::shared_ptr<Tag>> tags;
  float _cacheDeltaTime = 0;

  void Init();
  int64_t AddEndTime(int64_t endTime, TimerType timerType, float interval, TimerUpdate update, TimerComplete complete,
                     OwnerHandle owner = {});
  int64_t AddDuration(float duration, TimerType timerType, float interval, TimerUpdate update,
                      TimerComplete complete, OwnerHandle owner = {});
  template <std::floating_point F>
  int64_t Add(F duration, TimerType timerType, float interval, TimerUpdate update, TimerComplete complete,
              OwnerHandle owner = {}) {
    return AddDuration(static_cast<float>(duration), timerType, interval, std::move(update), std::move(complete),
                       std::move(owner));
  }
  template <std::integral I>
  int64_t Add(I endTime, TimerType timerType, float interval, TimerUpdate update, TimerComplete complete,
              OwnerHandle owner = {}) {
    return AddEndTime(static_cast<int64_t>(endTime), timerType, interval, std::move(update), std::move(complete),
                      std::move(owner));
  }
  void Cancel(int64_t uid);
  void ForceComplete(int64_t uid);
  void Pause(int64_t uid);
  void Resume(int64_t uid);

  // One pass over both queues (the update system's work).
  void UpdateTimers();

 private:
  void SetPaused(int64_t uid, bool pause);
  void GameTimePass();
  void WallClockPass();
};

class Timer {
 public:
  template <class T>
  static int64_t Add(T durationOrEndTime, TimerType timerType, float interval, TimerUpdate update,
                     TimerComplete complete, OwnerHandle owner = {}) {
    TimerBehaviour* service = Service();
    if (!service) return 0;
    return service->Add(durationOrEndTime, timerType, interval, std::move(update), std::move(complete),
                        std::move(owner));
  }
  static void Cancel(int64_t uid);
  static void ForceComplete(int64_t uid);

 private:
  // The host's timer service; null (logged) when there is no host.
  static TimerBehaviour* Service();
};

}  // namespace framework
