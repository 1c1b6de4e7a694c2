/*
 * Holds a number within limits and mirrors it in the anchors of a fill and a handle rectangle.
 * Changes to the value or its limits go through Set, which clamps, stores, moves the visuals and
 * then raises the event if asked. Pointer presses and drags are turned into a fraction of the
 * track and join the same path through SetNormalizedValue.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Slider, Selectable, [](auto& b) {
  SerializeField(b, "direction", &Slider::direction);
  VESK_PROP(float, minValue, SetMinValue);
  VESK_PROP(float, maxValue, SetMaxValue);
  VESK_PROP(bool, wholeNumbers, SetWholeNumbers);
  // Bound to the silent setter, so a value set through this property raises no event.
  VESK_PROP(float, value, SetValueWithoutNotify);
  VESK_REF(RectTransform, fillRect, SetFillRect);
  VESK_REF(RectTransform, handleRect, SetHandleRect);
});

float Slider::Clamp(float v) const {
  // The limits may be given in reverse, so they are put in order before clamping.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Mathf::Clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float c = Clamp(v);
  bool changed = c != value_;
  value_ = c;
  // Runs even for an unchanged value, because a new limit moves its place: 5 sits at 0.5 in 0..10
  // but at 0.25 in 0..20.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

// Equal limits leave no range to divide by, so the position is then 0.
float Slider::normalizedValue() const { return min_ == max_ ? 0 : Mathf::InverseLerp(min_, max_, value_); }
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * Mathf::Clamp01(t)); }

void Slider::SetFillRect(RectTransform* r) {
  fill_ = r;
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
  handle_ = r;
  UpdateVisuals();
}

int Slider::DirectionAxis() const { return (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1; }
bool Slider::IsReversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

void Slider::UpdateVisuals() {
  int axis = DirectionAxis();
  bool reverse = IsReversed();
  float t = normalizedValue();
  if (RectTransform* f = fill_.Get()) {
    Vector2 amin = f->anchorMin(), amax = f->anchorMax();
    // With t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The other axis keeps its
    // anchors.
    amin[axis] = reverse ? 1 - t : 0;
    amax[axis] = reverse ? 1 : t;
    f->SetAnchorMin(amin);
    f->SetAnchorMax(amax);
  }
  if (RectTransform* h = handle_.Get()) {
    Vector2 amin = h->anchorMin(), amax = h->anchorMax();
    amin[axis] = amax[axis] = reverse ? 1 - t : t;
    h->SetAnchorMin(amin);
    h->SetAnchorMax(amax);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The area the value spans: the handle's or the fill's parent, else the slider.
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent's rectangle, so the pointer must be measured in that same
  // parent for the handle to land under it.
  if (RectTransform* h = handle_.Get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area)
    if (RectTransform* f = fill_.Get()) area = dynamic_cast<RectTransform*>(f->parent());
  if (!area) area = dynamic_cast<RectTransform*>(transform());
  if (!area) return;
  Canvas* c = GetComponentInParent<Canvas>();
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, c ? c->EventCamera() : nullptr, local)) return;
  Rect r = area->rect();
  // With r.x = -100, width 200 and local.x = -50, t is 0.25, or 0.75 once reversed. Positions off
  // the track are clamped in SetNormalizedValue.
  float t = DirectionAxis() == 0 ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  if (IsReversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base handler comes first, so the slider is selected and marked pressed before its value
  // jumps to the pointer.
  Selectable::OnPointerDown(e);
  if (IsActive() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsActive() && IsInteractable()) UpdateDrag(e);
}

}  // namespace engine
