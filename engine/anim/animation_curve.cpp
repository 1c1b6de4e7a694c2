/*
 * Holds keys in strictly increasing time order and evaluates the curve between them. Evaluate
 * first brings the time into the key range through the wrap modes, then finds the segment by
 * binary search and blends its two ends. The search relies on the order that Sort and AddKey
 * maintain.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

void AnimationCurve::Sort() {
  // The sort must be stable, or "first" below would not mean first in the caller's order.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // Equal times would make a zero-length segment: the first key of a time stays.
  keys_.erase(std::unique(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
              keys_.end());
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  Sort();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
  // With both tangents equal to this slope the cubic becomes a straight line: (0,0) to (2,4) gives
  // slope 2.
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

int AnimationCurve::AddKey(Keyframe key) {
  // A NaN time would break the ordering that the binary searches need.
  if (!std::isfinite(key.time)) return -1;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) return -1;
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

namespace {

float Wrap(float t, float start, float end, WrapMode mode) {
  float len = end - start;
  if (len <= 0) return start;
  float rel = t - start;
  switch (mode) {
    case WrapMode::Loop:
      // floor, unlike truncation, also wraps times before the start: with keys from 0 to 2, -0.5
      // becomes 1.5.
      return start + (rel - std::floor(rel / len) * len);
    case WrapMode::PingPong: {
      // One period is there and back: with keys from 0 to 2, time 3 gives m = 3 and reads the
      // curve at 1.
      float m = rel - std::floor(rel / (2 * len)) * 2 * len;
      return start + (m <= len ? m : 2 * len - m);
    }
    case WrapMode::Clamp:
      break;
  }
  return std::clamp(t, start, end);
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  float start = keys_.front().time, end = keys_.back().time;
  if (time < start) time = Wrap(time, start, end, preWrapMode);
  if (time > end) time = Wrap(time, start, end, postWrapMode);
  // Past these two returns the time lies strictly inside the keys, so the search below always has
  // a key on both sides.
  if (time <= start) return keys_.front().value;
  if (time >= end) return keys_.back().value;

  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  float dt = k1.time - k0.time;
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;  // stepped
  float t = (time - k0.time) / dt;
  float t2 = t * t, t3 = t2 * t;
  // Tangents are slopes per unit of time, while t runs from 0 to 1 across the segment, hence the
  // scaling by dt.
  float m0 = k0.outTangent * dt, m1 = k1.inTangent * dt;
  return (2 * t3 - 3 * t2 + 1) * k0.value + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * k1.value + (t3 - t2) * m1;
}

}  // namespace engine
