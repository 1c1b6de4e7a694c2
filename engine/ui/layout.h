#pragma once
// Automatic layout: horizontal, vertical and grid groups place their active
// children; content size fitters size a rectangle to what its content prefers;
// layout elements override a child's sizes. Layouts are redone when what they
// depend on changed (checked as the canvases update, before the scripts run and
// before drawing), or at once with LayoutRebuilder::ForceRebuildLayoutImmediate.
// Widths are settled before heights, since a label's height follows its width.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Behaviour {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Sizes the group would like along an axis (0 width, 1 height).
  virtual float PreferredSize(int axis) const = 0;
  virtual float MinSize(int axis) const { return PreferredSize(axis); }
  // Places the children along one axis.
  virtual void SetLayout(int axis) = 0;

  RectTransform* rectTransform() const;
  // Active children that take part in layout.
  std::vector<RectTransform*> rectChildren() const;

 protected:
  // Moves and sizes a child along an axis, measured from the top-left inner corner.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  float AlignmentOnAxis(int axis) const;
  // Where a block of `size` starts along an axis inside the padding.
  float StartOffset(int axis, float requiredSpace) const;

 private:
  friend struct LayoutPass;
  std::vector<float> signature_[2];  // what each axis was last laid out from
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

  float PreferredSize(int axis) const override;
  float MinSize(int axis) const override;
  void SetLayout(int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  float Total(int axis, bool preferred) const;
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  float PreferredSize(int axis) const override;
  void SetLayout(int axis) override;

 private:
  void Cells(int& columns, int& rows) const;
};

class ContentSizeFitter : public Behaviour {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

namespace LayoutUtility {
float GetMinSize(const RectTransform* rect, int axis);
float GetPreferredSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
inline float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
inline float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
}  // namespace LayoutUtility

namespace LayoutRebuilder {
// Lays out the subtree under `rect` now.
void ForceRebuildLayoutImmediate(RectTransform* rect);
// Lays it out at the next canvas update, even if nothing seems changed.
void MarkLayoutForRebuild(RectTransform* rect);
// Redoes the layouts under `root` whose inputs changed (the canvases call this).
void UpdateChanged(RectTransform* root);
}  // namespace LayoutRebuilder

}  // namespace engine
