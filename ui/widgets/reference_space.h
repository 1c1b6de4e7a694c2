#pragma once
// Scales its object so that one local unit is one unit of a reference screen fitted
// inside the real one (the larger of reference width / screen width and reference
// height / screen height, per pixel), whatever the canvas' own scale. Children placed
// at reference coordinates from this object's pivot then land on the same screen
// pixels as on the reference screen. Placed at the bottom-left corner of a canvas
// that covers the screen, screen pixels times that ratio are positions inside it.
#include "engine/core/math.h"
#include "engine/core/script.h"

namespace ui {

class ReferenceSpace : public engine::Script {
 public:
  engine::Vector2 referenceResolution{1242, 2688};

  // Reference units per screen pixel for a screen of that size (1 for an empty one).
  static float Factor(engine::Vector2 reference, float width, float height);

  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }
  void Apply();
};

}  // namespace ui
