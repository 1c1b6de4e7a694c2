/*
 * Scrolls a content rectangle inside a viewport by drag, wheel or normalised position. All
 * movement goes through the content's anchored position, while limits are judged from bounds
 * measured in the viewport's local space. Drag and wheel handlers move the content at once;
 * LateUpdate then springs it back or lets it coast, tracks the drag speed and reports the move.
 * prevPosition_ serves both the speed and the change test, so the speed has to be taken before
 * NotifyIfMoved overwrites it.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(ScrollRect, Script, [](auto& b) {
  VESK_REF(RectTransform, content, SetContent);
  ::engine::FieldReference<RectTransform>(b, "viewport", [](const ScrollRect& s) { return s.viewportField(); },
                                          [](ScrollRect& s, RectTransform* v) { s.SetViewport(v); });
  SerializeField(b, "horizontal", &ScrollRect::horizontal);
  SerializeField(b, "vertical", &ScrollRect::vertical);
  SerializeField(b, "movementType", &ScrollRect::movementType);
  SerializeField(b, "elasticity", &ScrollRect::elasticity);
  SerializeField(b, "inertia", &ScrollRect::inertia);
  SerializeField(b, "decelerationRate", &ScrollRect::decelerationRate);
  SerializeField(b, "scrollSensitivity", &ScrollRect::scrollSensitivity);
});

namespace {
// Softens a pull beyond the edge so that it approaches the view's size but never reaches it: 100
// over in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5. The sign of the pull is kept.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  RectTransform* v = viewport();
  if (!v) return {};
  Rect r = v->rect();
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!c || !v) return {};
  // Starting from inverted extremes, the four corners give an axis-aligned box that also fits
  // rotated or scaled content.
  Vector2 mn(1e30f), mx(-1e30f);
  for (const Vector3& w : c->GetWorldCorners()) {
    Vector3 l = v->InverseTransformPoint(w);
    mn = glm::min(mn, Vector2(l));
    mx = glm::max(mx, Vector2(l));
  }
  // Content smaller than the view is treated as the view's size, placed by its pivot.
  Bounds vb = ViewBounds();
  Vector2 size = mx - mn, vsize = vb.size();
  for (int i = 0; i < 2; ++i) {
    if (size[i] < vsize[i]) {
      float grow = vsize[i] - size[i];
      // With a view 300 high and content 100 high, grow is 200; pivot 1 puts all of it below, so
      // short content rests against the top.
      mn[i] -= grow * c->pivot()[i];
      mx[i] += grow * (1 - c->pivot()[i]);
    }
  }
  return {mn, mx};
}

// The correction that brings the content back to the view's edges once delta is applied, zero on
// an axis that is within limits or locked. delta is added to viewport-space bounds as it is, so
// the content's parent and the viewport need the same scale and orientation.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 off(0, 0);
  if (movementType == MovementType::Unrestricted) return off;
  Bounds vb = ViewBounds(), cb = ContentBounds();
  cb.min += delta;
  cb.max += delta;
  for (int i = 0; i < 2; ++i) {
    if ((i == 0 && !horizontal) || (i == 1 && !vertical)) continue;
    if (cb.min[i] > vb.min[i]) {
      off[i] = vb.min[i] - cb.min[i];
    } else if (cb.max[i] < vb.max[i]) {
      off[i] = vb.max[i] - cb.max[i];
    }
  }
  return off;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content_.Get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  // Skipping an unchanged position avoids recomputing the content and its child rectangles for
  // nothing.
  if (p != cur) c->SetAnchoredPosition(p);
}

Vector2 ScrollRect::normalizedPosition() const {
  Bounds vb = ViewBounds(), cb = ContentBounds();
  Vector2 out(0, 0);
  for (int i = 0; i < 2; ++i) {
    float range = cb.size()[i] - vb.size()[i];
    // 0 means the content's left or bottom edge meets the view's, 1 the opposite edges. With a
    // view of 100, content of 300 and the content starting 50 before the view, this is 50 / 200 =
    // 0.25. Without a range to scroll, the division is avoided.
    out[i] = range > 0 ? (vb.min[i] - cb.min[i]) / range : (vb.min[i] > cb.min[i] ? 1.0f : 0.0f);
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  RectTransform* c = content_.Get();
  if (!c) return;
  Bounds vb = ViewBounds(), cb = ContentBounds();
  Vector2 pos = c->anchoredPosition();
  for (int i = 0; i < 2; ++i) {
    float range = cb.size()[i] - vb.size()[i];
    // The inverse of normalizedPosition: for 0.25 and a range of 200 the content must start 50
    // before the view. p is not clamped, so values outside 0 to 1 go past the edge.
    float wantMin = vb.min[i] - p[i] * range;
    pos[i] += wantMin - cb.min[i];
  }
  SetContentPosition(pos);
  NotifyIfMoved();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }

bool ScrollRect::LocalCursor(const PointerEventData& e, Vector2& out) const {
  RectTransform* v = viewport();
  Canvas* c = GetComponentInParent<Canvas>();
  // The cursor is measured in the viewport, which stays put during a drag; measured in the content
  // it would shift with every move it causes.
  return v && RectTransformUtility::ScreenPointToLocalPointInRectangle(v, e.position, c ? c->EventCamera() : nullptr, out);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_) return;
  if (!LocalCursor(e, cursorStart_)) return;
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content_ || !isActiveAndEnabled()) return;
  Vector2 cursor;
  if (!LocalCursor(e, cursor)) return;
  // Worked out from the start of the drag, not from the last event, so the rubber resistance
  // applies to the whole pull and does not build up.
  Vector2 pos = contentStart_ + (cursor - cursorStart_);
  Vector2 off = CalculateOffset(pos - content_->anchoredPosition());
  pos += off;
  if (movementType == MovementType::Elastic) {
    Vector2 vsize = ViewBounds().size();
    for (int i = 0; i < 2; ++i)
      if (off[i] != 0) pos[i] -= RubberDelta(off[i], vsize[i]);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content_) return;
  Vector2 d = e.delta * scrollSensitivity;
  // A positive y delta moves the content down, which brings its upper part into view.
  Vector2 pos = content_->anchoredPosition() + Vector2(d.x, -d.y);
  // Elastic content may overshoot here, and LateUpdate springs it back.
  if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content_->anchoredPosition());
  SetContentPosition(pos);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.Get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vector2 off = CalculateOffset(Vector2(0));
  if (!dragging_ && (off != Vector2(0) || velocity_ != Vector2(0))) {
    Vector2 pos = c->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
      if (movementType == MovementType::Elastic && off[i] != 0) {
        // Spring back to the edge over about `elasticity` seconds.
        float k = elasticity > 0 ? Mathf::Clamp01(dt / elasticity) : 1;
        float step = off[i] * k;
        // Each step takes a share of what is left: 40 over with dt 0.02 and elasticity 0.1 moves 8
        // and leaves 32. That alone would only creep towards the edge, so the last half unit is
        // closed in one go.
        pos[i] += std::fabs(off[i]) < 0.5f ? off[i] : step;
        velocity_[i] = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: with a rate of
        // 0.25, half the speed is left after half a second.
        velocity_[i] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[i]) < 1) velocity_[i] = 0;
        pos[i] += velocity_[i] * dt;
      } else {
        velocity_[i] = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0 && hasPrev_) {
    Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
    // Blending smooths uneven pointer movement, and holding still before release lets the speed
    // fade instead of flinging the content.
    velocity_ = velocity_ + (v - velocity_) * Mathf::Clamp01(dt * 10);
  }
  NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
  RectTransform* c = content_.Get();
  if (!c) return;
  Vector2 p = c->anchoredPosition();
  bool moved = hasPrev_ && p != prevPosition_;  // the first position seen is no move
  prevPosition_ = p;
  hasPrev_ = true;
  // Called after the new position is stored, so a listener that scrolls again is compared with the
  // current position and does not report the same move twice.
  if (moved) onValueChanged.Invoke(normalizedPosition());
}

}  // namespace engine
