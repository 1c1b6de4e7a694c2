#pragma once
// Records and firing rules shared by the animator event component and the baked
// animation event component: callbacks keyed by clip name hash at moments in
// seconds, checked once a frame against the playing clip's time.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct AnimationEventParameter {
  int32_t intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;

  AnimationEventParameter() = default;
  explicit AnimationEventParameter(int32_t value) : intParameter(value) {}
  explicit AnimationEventParameter(float value) : floatParameter(value) {}
  explicit AnimationEventParameter(std::string value) : stringParameter(std::move(value)) {}
  explicit AnimationEventParameter(const char* value) : stringParameter(value) {}
};

struct AnimationEventTrigger {
  float normalizedTime = 0;     // clip time of the last check, seconds
  float loopClipCheckTime = 1;  // next whole normalised time whose boundary is handled
  float time = 0;               // the moment, seconds
  bool fired = false;

  AnimationEventTrigger() = default;
  explicit AnimationEventTrigger(float moment) : time(moment) {}
  void Recover() {
    fired = false;
    loopClipCheckTime = 1;
  }
  // One-shot rule: fires once when the clip time reaches the moment; re-arms when
  // the time falls below it again.
  bool IsFired(float clipTime);
  // Looping rule: each whole pass of the normalised time flips the flag, so a
  // moment skipped in a pass fires at the boundary instead.
  bool IsFired(float clipTime, float realNormalizedTime);
};

struct AnimationEventInfo {
  int64_t uid = 0;
  float time = 0;
  bool isPaused = false;
  AnimationEventTrigger eventTrigger;
  bool needParameter = false;
  AnimationEventParameter eventParameter;
  std::function<void()> action;
  std::function<void(const AnimationEventParameter&)> parameterAction;
};

struct ClipMapping {
  int32_t hash = 0;
  float length = 0;
};

struct LastAnimationState {
  int32_t fullPathHash = 0;
  int32_t clipHash = 0;
  int32_t currentClipPathHash = 0;
  int32_t currentClipHash = 0;

  // Returns whether the pair changed (the events of the new clip re-arm).
  bool Track(int32_t pathHash, int32_t clipNameHash) {
    if (pathHash == currentClipPathHash && clipNameHash == currentClipHash) return false;
    fullPathHash = currentClipPathHash;
    clipHash = currentClipHash;
    currentClipPathHash = pathHash;
    currentClipHash = clipNameHash;
    return true;
  }
};

// The registered events and clip lengths, and the check of one clip's events.
class AnimationEventBook {
 public:
  static int32_t NameHash(std::string_view name);

  int64_t AddEvent(std::string_view clipName, float time, std::function<void()> action);
  int64_t AddEvent(std::string_view clipName, float time, AnimationEventParameter eventParameter,
                   std::function<void(const AnimationEventParameter&)> action);
  int64_t AddEventEnd(std::string_view clipName, std::function<void()> action);
  int64_t AddEventEnd(std::string_view clipName, AnimationEventParameter eventParameter,
                      std::function<void(const AnimationEventParameter&)> action);
  void PauseEvent(std::string_view clipName, int64_t uid);
  void ResumeEvent(std::string_view clipName, int64_t uid);

  std::map<int32_t, std::vector<AnimationEventInfo>> clips;
  std::map<int32_t, float> clipLength;

 protected:
  // Drops every event; a walk in progress stops at its next step.
  void ClearEvents();
  // Runs the rule over the events of `clipHash`. Callbacks may dispose the owner,
  // re-bind it or register events: the walk goes by index over the count it started
  // with and ends as soon as `stillValid` turns false or the book was cleared.
  // Returns false when the walk was cut short that way.
  template <class Valid>
  bool CheckEvents(int32_t clipHash, bool loop, bool recover, float t, float R, Valid stillValid);

 private:
  int64_t Register(std::string_view clipName, AnimationEventInfo info);
  AnimationEventInfo* Find(std::string_view clipName, int64_t uid);
  uint64_t generation_ = 0;
};

void InvokeAnimationEvent(const AnimationEventInfo& info);

template <class Valid>
bool AnimationEventBook::CheckEvents(int32_t clipHash, bool loop, bool recover, float t, float R, Valid stillValid) {
  auto it = clips.find(clipHash);
  if (it == clips.end()) return true;
  std::vector<AnimationEventInfo>& list = it->second;
  const uint64_t generation = generation_;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    AnimationEventInfo& info = list[i];
    if (recover) info.eventTrigger.Recover();
    bool fire = loop ? info.eventTrigger.IsFired(t, R) : info.eventTrigger.IsFired(t);
    if (!fire || info.isPaused) continue;
    // A copy: the callback may append to this list or clear it while it runs.
    AnimationEventInfo call = info;
    InvokeAnimationEvent(call);
    if (generation != generation_ || !stillValid()) return false;
  }
  return true;
}

}  // namespace framework
