/*
 * HoleRect is the shared basis: it brings the target's corners into this graphic's local space
 * each time it is asked, so nothing has to be refreshed when the target moves. Raycast and OnDraw
 * both use it, which keeps the touchable gap and the visible gap in agreement. Drawing covers the
 * rest with up to four plain rectangles.
 */
#include "ui/widgets/cutout_mask.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "engine/render/field_helpers.h"

namespace ui {

VESK_REGISTER_TYPE(CutoutMask, engine::Graphic);

engine::Rect CutoutMask::HoleRect() const {
  engine::RectTransform* self = rectTransform();
  engine::RectTransform* t = target_.Get();
  if (!self || !t) return {};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  // The result is the box around the converted corners, so a target rotated against the mask gets
  // an upright hole that encloses it. The extreme starting values let the first corner set all
  // four sides.
  for (const engine::Vector3& w : t->GetWorldCorners()) {
    engine::Vector3 l = self->InverseTransformPoint(w);
    x0 = std::min(x0, l.x);
    y0 = std::min(y0, l.y);
    x1 = std::max(x1, l.x);
    y1 = std::max(y1, l.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

engine::Vector3 CutoutMask::HoleWorldCenter() const {
  engine::RectTransform* self = rectTransform();
  if (!self) return {0, 0, 0};
  if (!target_) return self->position();
  engine::Vector2 c = HoleRect().center();
  return self->TransformPoint(engine::Vector3(c.x, c.y, 0));
}

bool CutoutMask::Raycast(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const {
  engine::RectTransform* self = rectTransform();
  if (!self) return false;
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(self, screenPoint, eventCamera, local)) {
    return false;
  }
  if (!self->rect().Contains(local)) return false;
  // True means the pointer is caught. The hole needs no clipping here, as points outside the mask
  // were already turned down.
  return !(target_ && HoleRect().Contains(local));
}

void CutoutMask::OnDraw(engine::RenderContext& ctx) {
  engine::RectTransform* self = rectTransform();
  if (!self) return;
  engine::Rect r = self->rect();
  engine::Color c = DrawColor();
  if (!target_) {
    DrawRect(ctx, r, nullptr, {0, 0, 1, 1}, c);
    return;
  }
  engine::Rect h = HoleRect();
  // A hole reaching past the mask is cut to it, so the dark bands never turn inside out.
  const float x0 = std::clamp(h.xMin(), r.xMin(), r.xMax()), x1 = std::clamp(h.xMax(), r.xMin(), r.xMax());
  const float y0 = std::clamp(h.yMin(), r.yMin(), r.yMax()), y1 = std::clamp(h.yMax(), r.yMin(), r.yMax());
  // For a mask from 0 to 100 both ways and a hole at x 120 to 150, y 20 to 40, x clamps to 100 to
  // 100. The lower band is then 20 high, the upper 60, the left one 100 by 20 and the right one
  // empty, so the mask stays wholly dark.
  h = {x0, y0, x1 - x0, y1 - y0};
  // Four bands round the hole: below, above, left and right of it.
  const engine::Rect parts[4] = {{r.xMin(), r.yMin(), r.width, h.yMin() - r.yMin()},
                                 {r.xMin(), h.yMax(), r.width, r.yMax() - h.yMax()},
                                 {r.xMin(), h.yMin(), h.xMin() - r.xMin(), h.height},
                                 {h.xMax(), h.yMin(), r.xMax() - h.xMax(), h.height}};
  // The bands share edges but do not overlap, so a translucent colour is not laid down twice.
  for (const engine::Rect& p : parts) {
    if (p.width > 0 && p.height > 0) DrawRect(ctx, p, nullptr, {0, 0, 1, 1}, c);
  }
}

}  // namespace ui
