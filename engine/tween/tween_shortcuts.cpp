/*
 * Builds ready-made tweens that move, turn, scale and resize transforms and layout rectangles. The
 * public functions are thin: they pick a getter and setter pair, an axis or a world/local flag and
 * hand them to a shared helper or to Tweens::To. Jumps and rotations need the eased progress
 * itself, so they fill in a core's capture and apply functions instead. The lambdas hold a raw
 * pointer to the object, so each tween is also targeted at it and ends with it.
 */
#include "engine/tween/tween_shortcuts.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/tween/tween_core.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// A tween of one axis of a vector property, reading the other axes as they stand.
template <class Get, class Set>
Tween Axis(Transform* t, int axis, float end, float duration, Get get, Set set) {
  if (!t) return {};
  return Tweens::To([t, axis, get] { return (t->*get)()[axis]; },
                    [t, axis, get, set](float v) {
                      // The whole vector is read again at every step, so tweens of x and y on the
                      // same property can run together without undoing each other.
                      Vector3 p = (t->*get)();
                      p[axis] = v;
                      (t->*set)(p);
                    },
                    end, duration)
      .SetTarget(t);
}

// The member pointers decide which property is driven and in which space; the value goes straight
// from getter to setter as a whole vector.
Tween Vec(Transform* t, Vector3 end, float duration, Vector3 (Transform::*get)() const, void (Transform::*set)(Vector3)) {
  if (!t) return {};
  return Tweens::To([t, get] { return (t->*get)(); }, [t, set](Vector3 v) { (t->*set)(v); }, end, duration).SetTarget(t);
}

Tween Jump(Transform* t, Vector3 end, float power, int jumps, float duration, bool local) {
  if (!t) return {};
  auto c = tween_detail::NewCore(duration);
  // Shared storage, because capture writes these values and apply, a separate lambda, reads them
  // later.
  auto start = std::make_shared<Vector3>();
  auto target = std::make_shared<Vector3>(end);
  // With zero jumps the hop phase would stay 0 and the path would be a flat line.
  jumps = std::max(jumps, 1);
  // The goal is worked out from the untouched `end` each time, so capturing again does not pile
  // one relative offset on another.
  c->capture = [t, start, target, end, local](bool relative) {
    *start = local ? t->localPosition() : t->position();
    *target = relative ? *start + end : end;
  };
  c->apply = [t, start, target, power, jumps, local](float e, int) {
    Vector3 p = *start + (*target - *start) * e;
    // Whole part counts finished hops, fraction is the phase within the current one: with 2 jumps,
    // e = 0.25 gives 0.5, the top of the first hop.
    float hop = e * static_cast<float>(jumps);
    float f = hop - std::floor(hop);
    // An ease may overshoot 1; with 2 jumps, e = 1.1 would otherwise begin a third hop at phase
    // 0.2.
    if (e >= 1.0f) f = 0;
    // A parabola that is 0 at both ends of a hop and peaks at f = 0.5, where 4 * 0.5 * 0.5 = 1
    // gives exactly `power`. It is added on top of the straight line from start to goal.
    p.y += power * 4.0f * f * (1.0f - f);
    if (local) {
      t->SetLocalPosition(p);
    } else {
      t->SetPosition(p);
    }
  };
  return Tween(c).SetTarget(t);
}

Tween Rotate(Transform* t, Vector3 end, float duration, RotateMode mode, bool local) {
  if (!t) return {};
  auto c = tween_detail::NewCore(duration);
  auto from = std::make_shared<Vector3>();
  auto to = std::make_shared<Vector3>(end);
  c->capture = [t, from, to, end, mode, local](bool relative) {
    *from = local ? t->localEulerAngles() : t->eulerAngles();
    Vector3 goal = relative ? *from + end : end;
    // Fast shortens each axis on its own, relative turns included: a relative 270 becomes -90. The
    // other mode keeps the goal as given, so 0 to 720 makes two full turns.
    if (mode == RotateMode::Fast) {
      for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, leaving a difference between -360 and 360 that the next two lines
        // fold into -180 to 180. From 350 to 10: -340 becomes 20, so the goal is 370 and the turn
        // passes through 360.
        float d = std::fmod(goal[i] - (*from)[i], 360.0f);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        goal[i] = (*from)[i] + d;
      }
    }
    *to = goal;
  };
  c->apply = [t, from, to, local](float e, int loop) {
    // Adding the loop index carries each incremental loop on from the last: from 0 to 90, loop 1
    // at e = 0.5 gives 135.
    Vector3 v = *from + (*to - *from) * (static_cast<float>(loop) + e);
    if (local) {
      t->SetLocalEulerAngles(v);
    } else {
      t->SetEulerAngles(v);
    }
  };
  return Tween(c).SetTarget(t);
}

}  // namespace

Tween DOMove(Transform* t, Vector3 end, float d) { return Vec(t, end, d, &Transform::position, &Transform::SetPosition); }
Tween DOMoveX(Transform* t, float end, float d) { return Axis(t, 0, end, d, &Transform::position, &Transform::SetPosition); }
Tween DOMoveY(Transform* t, float end, float d) { return Axis(t, 1, end, d, &Transform::position, &Transform::SetPosition); }
Tween DOMoveZ(Transform* t, float end, float d) { return Axis(t, 2, end, d, &Transform::position, &Transform::SetPosition); }
Tween DOLocalMove(Transform* t, Vector3 end, float d) {
  return Vec(t, end, d, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween DOLocalMoveX(Transform* t, float end, float d) {
  return Axis(t, 0, end, d, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween DOLocalMoveY(Transform* t, float end, float d) {
  return Axis(t, 1, end, d, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween DOLocalMoveZ(Transform* t, float end, float d) {
  return Axis(t, 2, end, d, &Transform::localPosition, &Transform::SetLocalPosition);
}
Tween DOJump(Transform* t, Vector3 end, float power, int jumps, float d) { return Jump(t, end, power, jumps, d, false); }
Tween DOLocalJump(Transform* t, Vector3 end, float power, int jumps, float d) { return Jump(t, end, power, jumps, d, true); }
Tween DOScale(Transform* t, Vector3 end, float d) { return Vec(t, end, d, &Transform::localScale, &Transform::SetLocalScale); }
Tween DOScale(Transform* t, float end, float d) { return DOScale(t, Vector3(end), d); }
Tween DOScaleX(Transform* t, float end, float d) { return Axis(t, 0, end, d, &Transform::localScale, &Transform::SetLocalScale); }
Tween DOScaleY(Transform* t, float end, float d) { return Axis(t, 1, end, d, &Transform::localScale, &Transform::SetLocalScale); }
Tween DOScaleZ(Transform* t, float end, float d) { return Axis(t, 2, end, d, &Transform::localScale, &Transform::SetLocalScale); }
Tween DORotate(Transform* t, Vector3 end, float d, RotateMode mode) { return Rotate(t, end, d, mode, false); }
Tween DOLocalRotate(Transform* t, Vector3 end, float d, RotateMode mode) { return Rotate(t, end, d, mode, true); }

Tween DOAnchorPos(RectTransform* t, Vector2 end, float d) {
  if (!t) return {};
  return Tweens::To([t] { return t->anchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); }, end, d).SetTarget(t);
}
Tween DOAnchorPosX(RectTransform* t, float end, float d) {
  if (!t) return {};
  // As with single axes of a transform, the setter keeps the current y, so this can run beside
  // DOAnchorPosY.
  return Tweens::To([t] { return t->anchoredPosition().x; },
                    [t](float x) { t->SetAnchoredPosition(Vector2(x, t->anchoredPosition().y)); }, end, d)
      .SetTarget(t);
}
Tween DOAnchorPosY(RectTransform* t, float end, float d) {
  if (!t) return {};
  return Tweens::To([t] { return t->anchoredPosition().y; },
                    [t](float y) { t->SetAnchoredPosition(Vector2(t->anchoredPosition().x, y)); }, end, d)
      .SetTarget(t);
}
Tween DOSizeDelta(RectTransform* t, Vector2 end, float d) {
  if (!t) return {};
  return Tweens::To([t] { return t->sizeDelta(); }, [t](Vector2 v) { t->SetSizeDelta(v); }, end, d).SetTarget(t);
}

}  // namespace engine
