/*
 * Measures and places the children of layout groups. The LayoutUtility functions tell how large a
 * rectangle should be, asking a LayoutElement first and then the group or content, which can lead
 * on down the tree. LayoutPass walks down from a root, once for widths and once for heights; at
 * each active object it applies the size fitter, then has the group place its children through
 * SetChildAlongAxis. Groups remember a signature of their inputs, so UpdateChanged redoes only
 * those whose signature differs, while ForceRebuildLayoutImmediate ignores it.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(LayoutElement, Behaviour, [](auto& b) {
  SerializeField(b, "ignoreLayout", &LayoutElement::ignoreLayout);
  SerializeField(b, "minWidth", &LayoutElement::minWidth);
  SerializeField(b, "minHeight", &LayoutElement::minHeight);
  SerializeField(b, "preferredWidth", &LayoutElement::preferredWidth);
  SerializeField(b, "preferredHeight", &LayoutElement::preferredHeight);
  SerializeField(b, "flexibleWidth", &LayoutElement::flexibleWidth);
  SerializeField(b, "flexibleHeight", &LayoutElement::flexibleHeight);
});
// Padding as [left, right, top, bottom].
VESK_REGISTER_TYPE_WITH(LayoutGroup, Behaviour, [](auto& b) {
  ::engine::FieldProperty<Vector4>(b, "padding", [](const LayoutGroup& g) {
    return Vector4(g.padding.left, g.padding.right, g.padding.top, g.padding.bottom);
  }, [](LayoutGroup& g, const Vector4& v) {
    // The casts cut off fractions: 2.9 becomes 2.
    g.padding = {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z), static_cast<int>(v.w)};
  });
  SerializeField(b, "childAlignment", &LayoutGroup::childAlignment);
});
VESK_REGISTER_TYPE_WITH(HorizontalOrVerticalLayoutGroup, LayoutGroup, [](auto& b) {
  using G = HorizontalOrVerticalLayoutGroup;
  SerializeField(b, "spacing", &G::spacing);
  SerializeField(b, "childForceExpandWidth", &G::childForceExpandWidth);
  SerializeField(b, "childForceExpandHeight", &G::childForceExpandHeight);
  SerializeField(b, "childControlWidth", &G::childControlWidth);
  SerializeField(b, "childControlHeight", &G::childControlHeight);
  SerializeField(b, "childScaleWidth", &G::childScaleWidth);
  SerializeField(b, "childScaleHeight", &G::childScaleHeight);
  SerializeField(b, "reverseArrangement", &G::reverseArrangement);
});
VESK_REGISTER_TYPE(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup);
VESK_REGISTER_TYPE(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup);
VESK_REGISTER_TYPE_WITH(GridLayoutGroup, LayoutGroup, [](auto& b) {
  SerializeField(b, "cellSize", &GridLayoutGroup::cellSize);
  SerializeField(b, "spacing", &GridLayoutGroup::spacing);
  SerializeField(b, "startCorner", &GridLayoutGroup::startCorner);
  SerializeField(b, "startAxis", &GridLayoutGroup::startAxis);
  SerializeField(b, "constraint", &GridLayoutGroup::constraint);
  SerializeField(b, "constraintCount", &GridLayoutGroup::constraintCount);
});
VESK_REGISTER_TYPE_WITH(ContentSizeFitter, Behaviour, [](auto& b) {
  SerializeField(b, "horizontalFit", &ContentSizeFitter::horizontalFit);
  SerializeField(b, "verticalFit", &ContentSizeFitter::verticalFit);
});

namespace {

template <class T>
T* Enabled(const GameObject* g) {
  for (T* c : g->GetComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

float Size(const RectTransform* r, int axis) { return r->rect().size()[axis]; }

float Padding(const RectOffset& p, int axis) { return static_cast<float>(axis == 0 ? p.horizontal() : p.vertical()); }

}  // namespace

// ---- sizes ----

namespace LayoutUtility {

// A negative value in a LayoutElement means not set and falls through to the group, while zero
// counts as a real size. A horizontal or vertical group that controls its children asks them
// through this same function.
float GetMinSize(const RectTransform* rt, int axis) {
  if (!rt) return 0;
  GameObject* g = rt->gameObject();
  if (auto* le = Enabled<LayoutElement>(g)) {
    float v = axis == 0 ? le->minWidth : le->minHeight;
    if (v >= 0) return v;
  }
  if (auto* grp = Enabled<LayoutGroup>(g)) return grp->MinSize(axis);
  return 0;
}

// The minimum is a floor: preferred 30 with minimum 50 gives 50. One source is used, in the order
// element, group, text, image, so a group hides a text on the same object.
float GetPreferredSize(const RectTransform* rt, int axis) {
  if (!rt) return 0;
  GameObject* g = rt->gameObject();
  float min = GetMinSize(rt, axis);
  if (auto* le = Enabled<LayoutElement>(g)) {
    float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (v >= 0) return std::max(min, v);
  }
  float pref = 0;
  if (auto* grp = Enabled<LayoutGroup>(g)) {
    pref = grp->PreferredSize(axis);
  } else if (auto* t = Enabled<Text>(g)) {
    pref = axis == 0 ? t->preferredWidth() : t->preferredHeight();
  } else if (auto* img = Enabled<Image>(g); img && img->sprite()) {
    Sprite* s = img->sprite();
    Canvas* c = img->canvas();
    float k = (c && s->pixelsPerUnit > 0) ? c->referencePixelsPerUnit() / s->pixelsPerUnit : 1.0f;
    pref = (axis == 0 ? s->rect.width : s->rect.height) * k;
  }
  return std::max(min, pref);
}

float GetFlexibleSize(const RectTransform* rt, int axis) {
  if (!rt) return 0;
  if (auto* le = Enabled<LayoutElement>(rt->gameObject())) {
    float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

}  // namespace LayoutUtility

// ---- LayoutGroup ----

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  GameObject* g = gameObject();
  for (std::size_t i = 0; i < g->childCount(); ++i) {
    GameObject* c = g->child(i);
    if (!c->activeSelf()) continue;
    auto* rt = dynamic_cast<RectTransform*>(c->transform());
    if (!rt) continue;
    if (auto* le = Enabled<LayoutElement>(c); le && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Reads TextAnchor as three rows of three, so its order matters. MiddleRight is 5: 5 % 3 = 2 gives
// 1 across, the right edge, and 5 / 3 = 1 gives 0.5 down, the middle.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  return (axis == 0 ? a % 3 : a / 3) * 0.5f;
}

// The required size excludes padding. At width 200 with 10 padding on each side, a centred block
// of 100 starts at 10 + (180 - 100) * 0.5 = 50. A block that is too large makes the remainder
// negative and, unless aligned left or top, starts before the padding.
float LayoutGroup::StartOffset(int axis, float required) const {
  RectTransform* rt = rectTransform();
  float available = (rt ? Size(rt, axis) : 0) - Padding(padding, axis);
  float start = static_cast<float>(axis == 0 ? padding.left : padding.top);
  return start + (available - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  // Anchored to the parent's left edge (x) or top edge (y).
  Vector2 amin = child->anchorMin(), amax = child->anchorMax(), sd = child->sizeDelta(), ap = child->anchoredPosition();
  Vector2 piv = child->pivot();
  float anchor = axis == 0 ? 0.0f : 1.0f;
  // pos counts down from the top while anchored y grows upwards, hence the minus signs. It is the
  // pivot that gets positioned: pos 20, size 40 and pivot y 0.5 give -40.
  float wantPos = axis == 0 ? pos + size * piv.x : -pos - size * (1 - piv.y);
  // Leaves an already correct child untouched.
  if (amin[axis] == anchor && amax[axis] == anchor && sd[axis] == size && ap[axis] == wantPos) return;
  amin[axis] = anchor;
  amax[axis] = anchor;
  sd[axis] = size;
  ap[axis] = wantPos;
  child->SetAnchorMin(amin);
  child->SetAnchorMax(amax);
  child->SetSizeDelta(sd);
  child->SetAnchoredPosition(ap);
}

// ---- horizontal / vertical ----

float HorizontalOrVerticalLayoutGroup::Total(int axis, bool preferred) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  // True for the axis the children are lined up along.
  bool main = (axis == 1) == vertical_;
  float total = 0;
  int n = 0;
  for (RectTransform* c : rectChildren()) {
    float s = control ? (preferred ? LayoutUtility::GetPreferredSize(c, axis) : LayoutUtility::GetMinSize(c, axis))
                      : Size(c, axis);
    bool scale = axis == 0 ? childScaleWidth : childScaleHeight;
    if (scale) s *= c->localScale()[axis];
    // Sizes add up along the main axis; across it the largest counts. Three children of 30 with
    // spacing 5 and padding 10 at each end need 90 + 10 + 20 = 120.
    total = main ? total + s : std::max(total, s);
    ++n;
  }
  if (main && n > 1) total += spacing * (n - 1);
  return total + Padding(padding, axis);
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const { return Total(axis, true); }
float HorizontalOrVerticalLayoutGroup::MinSize(int axis) const { return Total(axis, false); }

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  bool main = (axis == 1) == vertical_;
  std::vector<RectTransform*> kids = rectChildren();
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  float size = Size(rt, axis);
  float inner = size - Padding(padding, axis);

  if (!main) {
    for (RectTransform* c : kids) {
      float s = Size(c, axis);
      if (control) {
        float min = LayoutUtility::GetMinSize(c, axis);
        float pref = LayoutUtility::GetPreferredSize(c, axis);
        float flex = LayoutUtility::GetFlexibleSize(c, axis);
        // Expanding or flexible children fill the inner size, others stop at their preferred size.
        // The minimum wins over both, even if the child then sticks out of the group.
        s = std::max(min, (expand || flex > 0) ? inner : std::min(inner, pref));
      }
      SetChildAlongAxis(c, axis, StartOffset(axis, s), s);
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float totalMin = Total(axis, false), totalPref = Total(axis, true);
  float totalFlex = 0;
  for (RectTransform* c : kids) totalFlex += std::max(LayoutUtility::GetFlexibleSize(c, axis), expand ? 1.0f : 0.0f);
  float surplus = size - totalPref;
  // Spare space that no child takes shifts the whole block by the alignment. StartOffset deals
  // with padding itself, so it is taken off the total first.
  if (surplus > 0 && totalFlex == 0) pos = StartOffset(axis, totalPref - Padding(padding, axis));
  // Spare space per unit of flexible weight: 60 left over for weights 1 and 2 gives 20 and 40.
  // Force-expand makes each weight at least 1.
  float flexMul = (surplus > 0 && totalFlex > 0) ? surplus / totalFlex : 0;
  // How far children grow from minimum to preferred: totals of 100 and 200 in a size of 150 give
  // 0.5. Below the total minimum it stays 0 and the children overflow; equal totals give 1 and
  // skip the division by zero.
  float t = (control && totalPref > totalMin) ? Mathf::Clamp01((size - totalMin) / (totalPref - totalMin)) : 1;
  for (RectTransform* c : kids) {
    float flex = std::max(LayoutUtility::GetFlexibleSize(c, axis), expand ? 1.0f : 0.0f);
    float s, slot;
    if (control) {
      float min = LayoutUtility::GetMinSize(c, axis), pref = LayoutUtility::GetPreferredSize(c, axis);
      s = min + (pref - min) * t + flex * flexMul;
      slot = s;
    } else {
      s = Size(c, axis);
      // An uncontrolled child keeps its size and only its slot grows: 100 in a slot of 120,
      // centred, moves by 10.
      slot = s + flex * flexMul;
    }
    SetChildAlongAxis(c, axis, pos + (slot - s) * AlignmentOnAxis(axis), s);
    pos += slot + spacing;
  }
}

// ---- grid ----

void GridLayoutGroup::Cells(int& cols, int& rows) const {
  int n = static_cast<int>(rectChildren().size());
  RectTransform* rt = rectTransform();
  float width = rt ? Size(rt, 0) : 0;
  // At least 1, since the count is a divisor below.
  int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cols = count;
    rows = (n + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    cols = (n + rows - 1) / rows;
  } else {
    float step = cellSize.x + spacing.x;
    // Columns have one gap fewer than their number, so one spacing is added before dividing: width
    // 320, cell 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps rounding error from
    // flooring an exact fit to one less.
    cols = step > 0 ? std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step))) : 1;
    rows = (n + cols - 1) / cols;
  }
}

float GridLayoutGroup::PreferredSize(int axis) const {
  int n = static_cast<int>(rectChildren().size());
  int cols, rows;
  Cells(cols, rows);
  if (axis == 0) {
    // A flexible grid asks for a near-square shape whatever its present width: 10 children give 4
    // columns. The height below uses the rows that follow from the present width, so widths must
    // be settled first.
    if (constraint == Constraint::Flexible) cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    cols = std::max(cols, 1);
    return padding.horizontal() + cols * cellSize.x + (cols - 1) * spacing.x;
  }
  rows = std::max(rows, 1);
  return padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y;
}

void GridLayoutGroup::SetLayout(int axis) {
  std::vector<RectTransform*> kids = rectChildren();
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols, rows;
  Cells(cols, rows);
  int perMain = std::max(1, startAxis == Axis::Horizontal ? cols : rows);
  // Counts occupied cells, so a part-filled grid is aligned by what it holds: 2 children in 3
  // columns make a block 2 wide.
  int actualX = startAxis == Axis::Horizontal ? std::min(perMain, n) : (n + perMain - 1) / perMain;
  int actualY = startAxis == Axis::Horizontal ? (n + perMain - 1) / perMain : std::min(perMain, n);
  float cell = cellSize[axis], gap = spacing[axis];
  int actual = axis == 0 ? actualX : actualY;
  float start = StartOffset(axis, actual * cell + (actual - 1) * gap);
  int corner = static_cast<int>(startCorner);
  for (int i = 0; i < n; ++i) {
    int x = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
    int y = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
    // Odd corners are on the right, and 2 and 3 at the bottom. The index is mirrored within the
    // occupied block, so with 3 columns 0 becomes 2.
    if (corner % 2 == 1) x = actualX - 1 - x;
    if (corner / 2 == 1) y = actualY - 1 - y;
    int k = axis == 0 ? x : y;
    SetChildAlongAxis(kids[static_cast<std::size_t>(i)], axis, start + (cell + gap) * k, cell);
  }
}

// ---- passes ----

struct LayoutPass {
  bool force;
  // What a group's layout along an axis depends on.
  static std::vector<float> Signature(LayoutGroup* g, int axis) {
    std::vector<float> s;
    RectTransform* rt = g->rectTransform();
    // Both sizes go in for either axis, since the rows of a flexible grid depend on its width.
    s.push_back(rt ? Size(rt, 0) : 0);
    s.push_back(rt ? Size(rt, 1) : 0);
    s.push_back(static_cast<float>(axis));
    for (RectTransform* c : g->rectChildren()) {
      s.push_back(static_cast<float>(c->GetInstanceID()));
      s.push_back(LayoutUtility::GetPreferredSize(c, axis));
      s.push_back(LayoutUtility::GetMinSize(c, axis));
      s.push_back(LayoutUtility::GetFlexibleSize(c, axis));
      s.push_back(Size(c, axis));
      s.push_back(c->localScale()[axis]);
    }
    return s;
  }

  // Parents come before children, so an inner group is laid out in the size its parent has just
  // given it; on one object the fitter runs before the group for the same reason. An inactive
  // object cuts off its whole subtree.
  void Visit(GameObject* g, int axis) {
    if (!g->activeInHierarchy()) return;
    auto* rt = dynamic_cast<RectTransform*>(g->transform());
    if (rt) {
      if (auto* fit = Enabled<ContentSizeFitter>(g)) {
        auto mode = axis == 0 ? fit->horizontalFit : fit->verticalFit;
        if (mode != ContentSizeFitter::FitMode::Unconstrained) {
          float want = mode == ContentSizeFitter::FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                                    : LayoutUtility::GetPreferredSize(rt, axis);
          if (std::fabs(Size(rt, axis) - want) > 1e-4f) {
            rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, want);
          }
        }
      }
      if (auto* grp = Enabled<LayoutGroup>(g)) {
        std::vector<float> sig = Signature(grp, axis);
        if (force || grp->signature_[axis] != sig) {
          grp->SetLayout(axis);
          // Taken again because SetLayout may have resized the children; storing sig would make
          // the next pass see a change where there is none.
          grp->signature_[axis] = Signature(grp, axis);
        }
      }
    }
    for (std::size_t i = 0; i < g->childCount(); ++i) Visit(g->child(i), axis);
  }

  void Run(RectTransform* root) {
    Visit(root->gameObject(), 0);
    Visit(root->gameObject(), 1);
  }
};

namespace LayoutRebuilder {

void ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect) return;
  LayoutPass pass{true};
  // Twice: sizes fitted inside settle the groups around them.
  pass.Run(rect);
  pass.Run(rect);
}

void MarkLayoutForRebuild(RectTransform* rect) { UISystem::Get().MarkLayoutForRebuild(rect); }

void UpdateChanged(RectTransform* root) {
  if (!root) return;
  LayoutPass pass{false};
  // One run will do: a fitter that resizes a child after its parent was laid out changes the
  // parent's signature, so the next call lays the parent out again.
  pass.Run(root);
}

}  // namespace LayoutRebuilder

}  // namespace engine
