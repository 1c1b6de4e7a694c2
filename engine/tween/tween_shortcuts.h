#pragma once
// Tweens of transforms, layout rectangles and anything with a colour or an alpha.
// Each one targets what it moves (see tween.h); a null target gives an empty handle.
#include <concepts>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;
class RectTransform;

enum class RotateMode { Fast, FastBeyond360 };

Tween DOMove(Transform* t, Vector3 end, float duration);
Tween DOMoveX(Transform* t, float end, float duration);
Tween DOMoveY(Transform* t, float end, float duration);
Tween DOMoveZ(Transform* t, float end, float duration);
Tween DOLocalMove(Transform* t, Vector3 end, float duration);
Tween DOLocalMoveX(Transform* t, float end, float duration);
Tween DOLocalMoveY(Transform* t, float end, float duration);
Tween DOLocalMoveZ(Transform* t, float end, float duration);
// Moves to `end` in `numJumps` hops of height `jumpPower` along the up axis.
Tween DOJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);
Tween DOScale(Transform* t, Vector3 end, float duration);
Tween DOScale(Transform* t, float end, float duration);
Tween DOScaleX(Transform* t, float end, float duration);
Tween DOScaleY(Transform* t, float end, float duration);
Tween DOScaleZ(Transform* t, float end, float duration);
// Euler angles in degrees; Fast turns each axis the short way.
Tween DORotate(Transform* t, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
Tween DOAnchorPos(RectTransform* t, Vector2 end, float duration);
Tween DOAnchorPosX(RectTransform* t, float end, float duration);
Tween DOAnchorPosY(RectTransform* t, float end, float duration);
Tween DOSizeDelta(RectTransform* t, Vector2 end, float duration);

template <class T>
concept AlphaTarget = std::is_base_of_v<Object, T> && requires(T& t, float a) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};
template <class T>
concept ColorTarget = std::is_base_of_v<Object, T> && requires(T& t, Color c) {
  { t.color() } -> std::convertible_to<Color>;
  t.SetColor(c);
};

// Canvas groups (alpha) and images, sprites, texts (colour alpha).
template <class T>
  requires AlphaTarget<T> || ColorTarget<T>
Tween DOFade(T* target, float endAlpha, float duration) {
  if (!target) return {};
  Tween tw;
  if constexpr (AlphaTarget<T>) {
    tw = Tweens::To([target] { return static_cast<float>(target->alpha()); }, [target](float a) { target->SetAlpha(a); },
                    endAlpha, duration);
  } else {
    tw = Tweens::To([target] { return static_cast<Color>(target->color()).a; },
                    [target](float a) {
                      Color c = target->color();
                      c.a = a;
                      target->SetColor(c);
                    },
                    endAlpha, duration);
  }
  return tw.SetTarget(target);
}

template <ColorTarget T>
Tween DOColor(T* target, Color end, float duration) {
  if (!target) return {};
  return Tweens::To([target] { return static_cast<Color>(target->color()); }, [target](Color c) { target->SetColor(c); }, end,
                    duration)
      .SetTarget(target);
}

}  // namespace engine
