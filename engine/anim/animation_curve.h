#pragma once
// A curve of keys (time, value, tangents) evaluated with cubic Hermite segments, as
// designers draw them for scales, alphas and progress over time.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving it; infinite holds the value (a step)
  Keyframe() = default;
  Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// What a curve does outside its keys.
enum class WrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // 0 without keys; the single value with one key.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  // Keeps the keys in time order; a key at an existing time is refused (-1).
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);
  void SetKeys(std::vector<Keyframe> keys);
  // Time of the first and of the last key (0 without keys).
  float firstKeyTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float lastKeyTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

  friend bool operator==(const AnimationCurve& a, const AnimationCurve& b) {
    return a.keys_ == b.keys_ && a.preWrapMode == b.preWrapMode && a.postWrapMode == b.postWrapMode;
  }

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

}  // namespace engine
