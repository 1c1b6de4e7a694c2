/*
 * Pure arithmetic for the talent tree: Interval gives the spacing, NodePosition turns grid cells
 * into points, and ShapeOf picks a line's pool, size and rotation from two such points.
 */
#include "lobby/talent/talent_layout.h"

#include <cmath>

#include "engine/text/format.h"

namespace lobby::talent_layout {
namespace {

constexpr float kHalfNode = 85;

}  // namespace

// A width of 780 gives 100 / 5 + 170 = 190.
float Interval(float width) { return (width - 680) / 5 + 170; }

// Column 2, row 3 at spacing 170 gives (255, -525); y falls as rows go down.
engine::Vector2 NodePosition(int32_t column, int32_t row, float interval) {
  return {static_cast<float>(column) * interval - kHalfNode,
          -kHalfNode - static_cast<float>(row - 1) * interval - 100};
}

// Lengths stop half a node short. A node at (255, -525) below its prerequisite at (255, -355) gets
// 170 - 85 = 85. In a shared row the straight line is turned sideways, so its height spans the
// horizontal gap.
LineShape ShapeOf(engine::Vector2 node, engine::Vector2 rely) {
  const float x1 = node.x, y1 = node.y, x2 = rely.x, y2 = rely.y;
  if (x1 == x2) return {kStraightPool, 31, (y2 - y1) - kHalfNode, 0};
  if (y1 == y2) return {kStraightPool, 31, std::abs(x1 - x2) - kHalfNode, x1 < x2 ? -90.0f : 90.0f};
  if (x1 < x2) return {kLeftPool, x2 - x1, (y2 - y1) - kHalfNode, 0};
  return {kRightPool, x1 - x2, (y2 - y1) - kHalfNode, 0};
}

std::string LineName(int32_t id, int32_t column, int32_t row, int32_t relyColumn, int32_t relyRow) {
  return engine::Format("id:{0}-{{{1},{2}}}-{{{3},{4}}}", id, column, row, relyColumn, relyRow);
}

}  // namespace lobby::talent_layout
