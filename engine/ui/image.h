#pragma once
// A UI image: a sprite (or plain colour) stretched, nine-sliced by the sprite's
// border, or filled partly (horizontal, vertical, radial) by the fill amount.
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  Sprite* sprite() const { return sprite_.Get(); }
  void SetSprite(Sprite* s) { sprite_ = s; }
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

  // Sizes the rectangle to the sprite's pixels (scaled by the canvas' reference
  // pixels per unit against the sprite's).
  void SetNativeSize() override;
  void OnDraw(RenderContext& ctx) override;

 private:
  Ref<Sprite> sprite_;
  float fillAmount_ = 1;
};

class RawImage : public Graphic {
 public:
  Texture2D* texture() const { return texture_.Get(); }
  void SetTexture(Texture2D* t) { texture_ = t; }
  Rect uvRect{0, 0, 1, 1};
  void SetNativeSize() override;
  void OnDraw(RenderContext& ctx) override;

 private:
  Ref<Texture2D> texture_;
};

}  // namespace engine
