/*
 * Start gives each listed image a clock and a first random target, and Update then runs every
 * clock on its own. Each frame takes the alpha and, once the clock passes zero, the position from
 * the two curves at that clock. When the movement curve's last key is reached, the clock restarts
 * and Aim picks a new target. The entries in animDic carry this state between frames.
 */
#include "ui/widgets/anim_circular_dispersion.h"

#include <cmath>

#include "engine/anim/curve_field.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(AnimCircularDispersion, engine::Script, [](auto& b) {
  engine::SerializeField(b, "moveObjList", &AnimCircularDispersion::moveObjList);
  engine::SerializeField(b, "Radius", &AnimCircularDispersion::Radius);
  engine::SerializeField(b, "AngularRange", &AnimCircularDispersion::AngularRange);
  engine::SerializeField(b, "offsetAngular", &AnimCircularDispersion::offsetAngular);
  engine::SerializeField(b, "moveCurve", &AnimCircularDispersion::moveCurve);
  engine::SerializeField(b, "alphaCurve", &AnimCircularDispersion::alphaCurve);
  engine::SerializeField(b, "isIgnoringTimeScale", &AnimCircularDispersion::isIgnoringTimeScale);
});

void AnimCircularDispersion::Aim(Data& d) {
  // With AngularRange 3.14 and offsetAngular 1.57, the angle runs from 1.57 to 4.71, so targets
  // lie on the left half of the circle.
  float a = engine::Random::Range(0.0f, AngularRange) + offsetAngular;
  d.targetPosition = d.originalPosition + engine::Vector3(std::cos(a), std::sin(a), 0) * Radius;
}

void AnimCircularDispersion::Start() {
  animDic.clear();
  for (const auto& ref : moveObjList) {
    engine::Image* image = ref.Get();
    if (!image) continue;
    Data d;
    d.image = image;
    // Captured once, because every later cycle is measured from here and not from wherever the
    // image has drifted.
    d.originalPosition = image->transform()->localPosition();
    Aim(d);
    d.afterTime = engine::Random::Range(-2.0f, 0.0f);
    animDic.push_back(d);
  }
}

void AnimCircularDispersion::Update() {
  float dt = isIgnoringTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  float cycle = moveCurve.length() > 0 ? moveCurve.keys().back().time : 0;
  for (Data& d : animDic) {
    engine::Image* image = d.image.Get();
    if (!image) continue;
    d.afterTime += dt;
    engine::Color c = image->color();
    c.a = alphaCurve.Evaluate(d.afterTime);
    image->SetColor(c);
    // A waiting image already has its alpha set from the curve at a negative time, but it is not
    // moved.
    if (d.afterTime < 0) continue;
    float p = moveCurve.Evaluate(d.afterTime);
    image->transform()->SetLocalPosition(d.originalPosition + (d.targetPosition - d.originalPosition) * p);
    if (d.afterTime >= cycle) {
      // Time past the end is dropped, and the image goes back towards its own place on the next
      // frame.
      d.afterTime = 0;
      Aim(d);
    }
  }
}

}  // namespace ui
