#pragma once
// An axis-aligned box in world space: the bounds of a collider.
#include "engine/core/math.h"

namespace engine {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};  // half the size

  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // The point of the box nearest to p (p itself when inside).
  Vector3 ClosestPoint(Vector3 p) const { return glm::clamp(p, min(), max()); }
  float SqrDistance(Vector3 p) const {
    Vector3 d = p - ClosestPoint(p);
    return glm::dot(d, d);
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
