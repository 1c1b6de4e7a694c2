#pragma once
// The shapes of generated sprites as signed distance functions: negative inside,
// in the units of the rectangle the shape is fitted to (see sprite_generator.h for
// the names and their parameters).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine::art {

// An axis-aligned box, origin at the top left, y down.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  float minSide() const { return w < h ? w : h; }
};

class Shape {
 public:
  virtual ~Shape() = default;
  virtual float Distance(Vector2 p) const = 0;
};

// The shape `name` fitted to `box`, with its parameters read from `layer`; null with
// `error` set when the name or a parameter is not known.
std::unique_ptr<Shape> MakeShape(const std::string& name, const Box& box, const nlohmann::json& layer,
                                 std::string& error);

// The names MakeShape knows, for messages.
const std::vector<std::string>& ShapeNames();

}  // namespace engine::art
