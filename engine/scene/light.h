#pragma once
// A light on a scene object. The 2D renderer draws unlit, so a light only marks
// the objects that carry one (the first scene's light rig is switched off while a
// scene with its own lighting is loaded).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Light : public Behaviour {
 public:
  Color color = Color::White();
  float intensity = 1;
};

}  // namespace engine
