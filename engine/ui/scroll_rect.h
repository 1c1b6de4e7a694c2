#pragma once
// A scroll view: dragging moves the content inside the viewport, with inertia
// after release and elastic or clamped edges; the value event gives the normalised
// position (0..1 each way, 0 at the left and bottom) whenever the content moved.
#include "engine/core/script.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Script,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  RectTransform* content() const { return content_.Get(); }
  void SetContent(RectTransform* c) { content_ = c; }
  // The visible area (the scroll view itself when not set).
  RectTransform* viewport() const;
  void SetViewport(RectTransform* v) { viewport_ = v; }
  RectTransform* viewportField() const { return viewport_.Get(); }
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  UIEvent<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& e) override { velocity_ = {0, 0}; (void)e; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  // How far the content is past the edges it may not pass.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 p);
  bool LocalCursor(const PointerEventData& e, Vector2& out) const;
  void NotifyIfMoved();
  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Vector2 velocity_{0, 0};
  bool dragging_ = false;
  Vector2 cursorStart_{0, 0};
  Vector2 contentStart_{0, 0};
  Vector2 prevPosition_{0, 0};
  bool hasPrev_ = false;
};

}  // namespace engine
