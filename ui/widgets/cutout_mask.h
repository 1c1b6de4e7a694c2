#pragma once
// A graphic that darkens its whole rectangle except for a hole kept fitted to a
// target rectangle, wherever the target moves; the pointer is caught everywhere but
// in the hole, so only the control under the hole can be touched. Without a target
// the whole rectangle is dark (and catches the pointer).
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace ui {

class CutoutMask : public engine::Graphic {
 public:
  engine::RectTransform* target() const { return target_.Get(); }
  void SetTarget(engine::RectTransform* t) { target_ = t; }

  // The hole in this graphic's local space (empty without a target).
  engine::Rect HoleRect() const;
  // The hole's centre in world space (this object's position without a target).
  engine::Vector3 HoleWorldCenter() const;

  bool Raycast(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;
  void OnDraw(engine::RenderContext& ctx) override;

 private:
  engine::Ref<engine::RectTransform> target_;
};

}  // namespace ui
