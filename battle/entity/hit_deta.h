#pragma once
// One hit on a unit; a new record is all zero (no damage, no push, no slow).
#include "engine/core/math.h"

namespace battle {

struct HitDeta {
  float damage = 0;
  engine::Vector3 dic{0, 0, 0};  // push direction, unit length or zero
  float repelForce = 0;
  float decelerationFactor = 0;  // speed factor of a slow
  float decelerationTime = 0;    // seconds of the slow
};

}  // namespace battle
