/*
 * Stores callbacks under the hash of their clip name and decides at which check each one fires.
 * The AddEvent forms end in Register, which gives the record its id and a fresh trigger.
 * CheckEvents then asks the trigger and passes a due record to InvokeAnimationEvent. The trigger
 * keeps its state between checks, so the result depends on earlier times as well as the current
 * one.
 */
#include "framework/animation/animation_event_rules.h"

#include "engine/anim/animator.h"
#include "framework/core/identification.h"

namespace framework {

// For a moment at 0.5, checks at 0.4, 0.6, 0.7 and 0.1 return false, true, false and false; the
// last one re-arms it.
bool AnimationEventTrigger::IsFired(float clipTime) {
  normalizedTime = clipTime;
  if (clipTime >= time) {
    if (fired) return false;
    fired = true;
    return true;
  }
  fired = false;
  return false;
}

// Take a moment at 0.5 in a clip of length 1. If it fired at 0.9, the check at 1.1 flips the flag
// to false and only re-arms. If the checks went from 0.4 straight to 1.1, the flip gives true and
// the missed event fires there.
bool AnimationEventTrigger::IsFired(float clipTime, float realNormalizedTime) {
  if (realNormalizedTime >= loopClipCheckTime) {
    normalizedTime = clipTime;
    loopClipCheckTime += 1;
    fired = !fired;
    return fired;
  }
  return IsFired(clipTime);
}

void InvokeAnimationEvent(const AnimationEventInfo& info) {
  if (info.isPaused) return;
  // A record that wants a parameter but has no parameterAction falls through to the plain action.
  if (info.needParameter) {
    if (info.parameterAction) {
      info.parameterAction(info.eventParameter);
      return;
    }
  }
  if (info.action) info.action();
}

int32_t AnimationEventBook::NameHash(std::string_view name) { return engine::Animator::StringToHash(name); }

int64_t AnimationEventBook::Register(std::string_view clipName, AnimationEventInfo info) {
  info.uid = Identification::Generate();
  info.eventTrigger = AnimationEventTrigger(info.time);
  // Read before the move below, which leaves info unfit for use.
  int64_t uid = info.uid;
  clips[NameHash(clipName)].push_back(std::move(info));
  return uid;
}

int64_t AnimationEventBook::AddEvent(std::string_view clipName, float time, std::function<void()> action) {
  AnimationEventInfo info;
  info.time = time;
  info.action = std::move(action);
  return Register(clipName, std::move(info));
}

int64_t AnimationEventBook::AddEvent(std::string_view clipName, float time, AnimationEventParameter eventParameter,
                                     std::function<void(const AnimationEventParameter&)> action) {
  AnimationEventInfo info;
  info.time = time;
  info.needParameter = true;
  info.eventParameter = std::move(eventParameter);
  info.parameterAction = std::move(action);
  return Register(clipName, std::move(info));
}

// Returns 0 and adds nothing when the clip's length is unknown. In a looping clip the wrapped time
// normally stays below the length, so the boundary flip is what fires an end event.
int64_t AnimationEventBook::AddEventEnd(std::string_view clipName, std::function<void()> action) {
  auto it = clipLength.find(NameHash(clipName));
  if (it == clipLength.end()) return 0;
  return AddEvent(clipName, it->second, std::move(action));
}

int64_t AnimationEventBook::AddEventEnd(std::string_view clipName, AnimationEventParameter eventParameter,
                                        std::function<void(const AnimationEventParameter&)> action) {
  auto it = clipLength.find(NameHash(clipName));
  if (it == clipLength.end()) return 0;
  return AddEvent(clipName, it->second, std::move(eventParameter), std::move(action));
}

// The pointer holds only until the list grows or is cleared, so callers use it at once.
AnimationEventInfo* AnimationEventBook::Find(std::string_view clipName, int64_t uid) {
  auto it = clips.find(NameHash(clipName));
  if (it == clips.end()) return nullptr;
  for (AnimationEventInfo& info : it->second) {
    if (info.uid == uid) return &info;
  }
  return nullptr;
}

// A paused event still advances its trigger in CheckEvents, so a moment passed during the pause is
// not made up on resume.
void AnimationEventBook::PauseEvent(std::string_view clipName, int64_t uid) {
  if (AnimationEventInfo* info = Find(clipName, uid)) info->isPaused = true;
}

void AnimationEventBook::ResumeEvent(std::string_view clipName, int64_t uid) {
  if (AnimationEventInfo* info = Find(clipName, uid)) info->isPaused = false;
}

void AnimationEventBook::ClearEvents() {
  clips.clear();
  // Tells a running CheckEvents that the list it refers to is gone.
  ++generation_;
}

}  // namespace framework
