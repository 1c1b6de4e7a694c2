/*
 * Maps linear progress to eased progress with closed formulas and no state. EaseValue settles both
 * ends first, then picks a curve. Many families are defined by their In form alone: the Out form
 * is that curve turned about the centre, 1 - in(1 - t), and InOut joins two half-size copies.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace engine {
namespace {

// Sets how far the back curves pull past their start, about a tenth of the range.
constexpr float kBack = 1.70158f;

float OutBounce(float t) {
  // Four parabolas with the same factor, 2.75 squared, each reaching 1 where the next begins: at t
  // = 1 / 2.75 this one gives exactly 1 in theory. The offsets added below are the low points of
  // the later bounces.
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

template <class In>
float InOut(float t, In in) {
  // With a square as `in`, 0.25 gives 0.125 and 0.75 gives 0.875, so the halves meet at 0.5.
  return t < 0.5f ? in(t * 2) * 0.5f : 1 - in((1 - t) * 2) * 0.5f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // Fixes the ends exactly; the InExpo formula, for one, would start at 2^-10 and not at 0.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  auto pow = [](float x, float n) { return std::pow(x, n); };
  auto inElastic = [](float x) {
    // The shift of 0.075 is a quarter of the 0.3 period, which puts the sine at -1 and the result
    // at 1 when x is 1.
    return -std::pow(2.0f, 10 * (x - 1)) * std::sin((x - 1 - 0.075f) * (2 * Mathf::PI) / 0.3f);
  };
  // Negative until x is about 0.63; at 0.5 it gives about -0.088.
  auto inBack = [](float x) { return x * x * ((kBack + 1) * x - kBack); };
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * Mathf::PI / 2);
    case Ease::OutSine: return std::sin(t * Mathf::PI / 2);
    case Ease::InOutSine: return -0.5f * (std::cos(Mathf::PI * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return InOut(t, [](float x) { return x * x; });
    case Ease::InCubic: return pow(t, 3);
    case Ease::OutCubic: return 1 - pow(1 - t, 3);
    case Ease::InOutCubic: return InOut(t, [](float x) { return x * x * x; });
    case Ease::InQuart: return pow(t, 4);
    case Ease::OutQuart: return 1 - pow(1 - t, 4);
    case Ease::InOutQuart: return InOut(t, [](float x) { return x * x * x * x; });
    case Ease::InQuint: return pow(t, 5);
    case Ease::OutQuint: return 1 - pow(1 - t, 5);
    case Ease::InOutQuint: return InOut(t, [](float x) { return x * x * x * x * x; });
    case Ease::InExpo: return std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo: return InOut(t, [](float x) { return std::pow(2.0f, 10 * (x - 1)); });
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc: return InOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InElastic: return inElastic(t);
    case Ease::OutElastic: return 1 - inElastic(1 - t);
    case Ease::InOutElastic: return InOut(t, inElastic);
    case Ease::InBack: return inBack(t);
    case Ease::OutBack: return 1 - inBack(1 - t);
    case Ease::InOutBack: return InOut(t, inBack);
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(t, [](float x) { return 1 - OutBounce(1 - x); });
  }
  return t;
}

}  // namespace engine
