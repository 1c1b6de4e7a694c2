#pragma once
// A polyline through its points (world space, or the object's space), with widths
// and colours blended from start to end.
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int n) { points_.resize(static_cast<std::size_t>(std::max(0, n))); }
  Vector3 GetPosition(int i) const { return (i >= 0 && i < positionCount()) ? points_[static_cast<std::size_t>(i)] : Vector3(0); }
  void SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < positionCount()) points_[static_cast<std::size_t>(i)] = p;
  }
  void SetPositions(const std::vector<Vector3>& pts) { points_ = pts; }

  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;
  bool loop = false;

  void Draw(RenderContext& ctx) override;

 private:
  std::vector<Vector3> points_;
};

}  // namespace engine
