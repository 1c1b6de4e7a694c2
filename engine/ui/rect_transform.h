#pragma once
// The transform of UI objects: a rectangle placed relative to its parent's
// rectangle by anchors (normalised points of the parent rect), a pivot (normalised
// point of its own rect) and a size. The anchored position is the pivot's offset from
// the anchor reference point; the plain local position follows from it and is kept in
// step both ways, so either may be written.
#include <array>

#include "engine/core/transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  RectTransform() = default;

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  // Keeps the anchored position, so the rectangle moves around the new pivot.
  void SetPivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z}; }
  void SetAnchoredPosition3D(Vector3 v);

  // Edges of the rectangle relative to the anchor corners.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // The rectangle in local space (relative to the pivot).
  Rect rect() const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners clockwise from bottom left: local space, and world space.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;
  void GetWorldCorners(Vector3 out[4]) const;

  // The parent's rectangle size, zero when the parent is not a RectTransform.
  Vector2 ParentSize() const;

  // Grows on every change of the rectangle's size (layouts and graphics listen).
  unsigned rectVersion() const { return rectVersion_; }

  // Driven from outside (the canvas root, layout groups): sets size and position
  // without the anchors' say.
  void DriveRoot(Vector2 size, Vector3 localPos, Vector3 localScale);

 protected:
  void OnLocalChanged() override;

 private:
  Vector2 AnchorReference() const;
  void Recompute();           // localPosition from anchoredPosition, then children
  void UpdateSizeAndChildren();
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 anchoredPosition_{0, 0};
  Vector2 lastSize_{-1, -1};
  unsigned rectVersion_ = 0;
  bool syncing_ = false;
};

// Conversions between screen points and UI rectangles (a null camera means a canvas
// drawn over the screen without one, whose world units are screen pixels).
class Camera;
namespace RectTransformUtility {
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                        Vector3& worldPoint);
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint);
Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam);
}  // namespace RectTransformUtility

}  // namespace engine
