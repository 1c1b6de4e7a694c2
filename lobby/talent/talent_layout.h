#pragma once
// Where the talent tree puts its nodes and lines: a grid whose spacing follows the
// width of the node container, and the four shapes of a line from a prerequisite's
// node to the node that needs it.
#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace lobby::talent_layout {

inline constexpr const char* kNodePool = "天赋Item";
inline constexpr const char* kStraightPool = "天赋直线";
inline constexpr const char* kLeftPool = "天赋左线";
inline constexpr const char* kRightPool = "天赋右线";

// Grid spacing for a node container `width` wide (170 at 680).
float Interval(float width);
// The anchored position of the node at `column` and `row` (both from 1).
engine::Vector2 NodePosition(int32_t column, int32_t row, float interval);

struct LineShape {
  const char* pool = kStraightPool;
  float width = 0;
  float height = 0;
  float rotation = 0;  // degrees about the view axis
};
// The line from the prerequisite at `rely` to the node at `node` (local positions).
LineShape ShapeOf(engine::Vector2 node, engine::Vector2 rely);
// "id:7-{2,3}-{2,2}": the talent, its column and row, the prerequisite's.
std::string LineName(int32_t id, int32_t column, int32_t row, int32_t relyColumn, int32_t relyRow);

}  // namespace lobby::talent_layout
