/*
 * Computes UI rectangles from anchors, pivot and size, and converts screen points to and from
 * them. The setters change the stored fields and then call Recompute, which derives the local
 * position and walks down through the child rectangles. Writes to the local position come in
 * through OnLocalChanged, which works the anchored position back out. The syncing_ flag keeps
 * those two directions from feeding each other, and lastSize_ tells whether a change altered the
 * size.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"

namespace engine {

// Anchors and pivot before size and position: each is read against the ones before.
VESK_REGISTER_TYPE_WITH(RectTransform, Transform, [](auto& b) {
  VESK_PROP(Vector2, anchorMin, SetAnchorMin);
  VESK_PROP(Vector2, anchorMax, SetAnchorMax);
  VESK_PROP(Vector2, pivot, SetPivot);
  VESK_PROP(Vector2, sizeDelta, SetSizeDelta);
  VESK_PROP(Vector2, anchoredPosition, SetAnchoredPosition);
});

Vector2 RectTransform::ParentSize() const {
  auto* p = dynamic_cast<RectTransform*>(parent());
  return p ? p->rect().size() : Vector2(0, 0);
}

Vector2 RectTransform::AnchorReference() const {
  auto* p = dynamic_cast<RectTransform*>(parent());
  if (!p) return {0, 0};
  Rect pr = p->rect();
  Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return Vector2(pr.x, pr.y) + pr.size() * anchor;
}

// The size is computed on demand from the parent's, so this walks up the chain of parents. In a
// parent 800 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 780, and pivot 0.5 puts
// the left edge at -390.
Rect RectTransform::rect() const {
  Vector2 size = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Recompute() {
  Vector2 ref = AnchorReference();
  // While this is set OnLocalChanged returns at once, so a notification from Touch cannot
  // overwrite the anchored position being applied.
  syncing_ = true;
  localPosition_.x = ref.x + anchoredPosition_.x;
  localPosition_.y = ref.y + anchoredPosition_.y;
  Touch();
  syncing_ = false;
  UpdateSizeAndChildren();
}

void RectTransform::UpdateSizeAndChildren() {
  Vector2 size = rect().size();
  bool sizeChanged = size != lastSize_;
  lastSize_ = size;
  // Only a new size raises the version, but the children below are recomputed either way, because
  // a pivot change moves this rectangle's origin without resizing it.
  if (sizeChanged) ++rectVersion_;
  GameObject* g = gameObject();
  if (!g) return;
  // Children keep their anchored positions; their local positions follow this rect.
  for (std::size_t i = 0; i < g->childCount(); ++i) {
    if (auto* c = dynamic_cast<RectTransform*>(g->child(i)->transform())) c->Recompute();
  }
}

void RectTransform::OnLocalChanged() {
  if (syncing_) return;
  // The local position was written (or the parent changed): the anchored position
  // follows from it.
  Vector2 ref = AnchorReference();
  anchoredPosition_ = Vector2(localPosition_.x, localPosition_.y) - ref;
  Vector2 size = rect().size();
  // A plain move leaves the children alone: their local positions are relative to this transform
  // and still hold. A new parent can change a stretched size, and then they must follow.
  if (size != lastSize_) UpdateSizeAndChildren();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  Recompute();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  Recompute();
}

void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Recompute();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Recompute();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  Recompute();
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  // Depth has no anchored counterpart and is written directly. It goes first so that the Touch
  // reached through SetAnchoredPosition covers it too.
  localPosition_.z = v.z;
  SetAnchoredPosition(Vector2(v.x, v.y));
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1, 1) - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += d * (Vector2(1, 1) - pivot_);
  Recompute();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  // The mirror of SetOffsetMin: the position moves by the pivot's share of the growth, which holds
  // the lower left corner still.
  anchoredPosition_ += d * pivot_;
  Recompute();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vector2 parentSize = ParentSize();
  // Takes off what the anchors already contribute: a width of 300 in a parent 800 wide with
  // anchors 0 and 1 needs a sizeDelta of -500.
  sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  Recompute();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float a = end ? 1.0f : 0.0f;
  // Both anchors collapse onto the chosen edge, so on this axis sizeDelta is the size itself,
  // whatever the parent measures. The other axis keeps its settings.
  anchorMin_[axis] = a;
  anchorMax_[axis] = a;
  sizeDelta_[axis] = size;
  // The position belongs to the pivot, not the edge. From the right edge with inset 10, size 100
  // and pivot 0.5 it is -10 - 50 = -60, which leaves the rectangle's right side at -10.
  anchoredPosition_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  Recompute();
}

void RectTransform::DriveRoot(Vector2 size, Vector3 localPos, Vector3 localScale) {
  // Equal anchors take the parent's size out of rect(). They must be set before AnchorReference is
  // read below.
  anchorMin_ = anchorMax_ = Vector2(0.5f, 0.5f);
  sizeDelta_ = size;
  bool moved = localPos != localPosition_ || localScale != localScale_;
  localPosition_ = localPos;
  localScale_ = localScale;
  anchoredPosition_ = Vector2(localPos.x, localPos.y) - AnchorReference();
  if (moved) {
    syncing_ = true;
    Touch();
    syncing_ = false;
  }
  if (rect().size() != lastSize_) UpdateSizeAndChildren();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto c = GetLocalCorners();
  Matrix4x4 m = localToWorldMatrix();
  for (auto& p : c) p = Vector3(m * Vector4(p, 1));
  return c;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  auto c = GetWorldCorners();
  for (int i = 0; i < 4; ++i) out[i] = c[static_cast<std::size_t>(i)];
}

namespace RectTransformUtility {

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                        Vector3& worldPoint) {
  worldPoint = Vector3(0);
  if (!rect) return false;
  Vector3 origin, dir;
  if (cam) {
    cam->ScreenPointToRay(screenPoint, origin, dir);
  } else {
    origin = Vector3(screenPoint, -100000.0f);
    dir = Vector3(0, 0, 1);
  }
  Vector3 normal = rect->rotation() * Vector3(0, 0, -1);
  float denom = glm::dot(dir, normal);
  // A ray nearly parallel to the rectangle's plane has no usable crossing point, and dividing by
  // so small a value would blow up t.
  if (std::fabs(denom) < 1e-6f) return false;
  float t = glm::dot(rect->position() - origin, normal) / denom;
  worldPoint = origin + dir * t;
  return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint) {
  localPoint = Vector2(0);
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  Vector3 local = rect->InverseTransformPoint(world);
  localPoint = Vector2(local.x, local.y);
  return true;
}

Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
  if (!cam) return Vector2(worldPoint.x, worldPoint.y);
  Vector3 s = cam->WorldToScreenPoint(worldPoint);
  return Vector2(s.x, s.y);
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  Rect r = rect->rect();
  // The edges count as inside, so two rectangles that share a border both contain a point on it.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace RectTransformUtility

}  // namespace engine
