#pragma once
// The data records of the pickups. A record and the live pickup made from it share
// one record object: while the pickup lies off screen the pickup manager keeps only
// the record, and makes a live pickup from it again when its place comes into view.
#include <cstdint>

#include "data/tables/battle_rows.h"
#include "engine/core/math.h"

namespace battle {

// Every pickup but the experience orbs.
struct OtherItemData {
  const data::Table::LevelPropsDefine* config = nullptr;
  // Seconds of backing away after collection.
  float moveTime = 0.25f;
  // Speed while backing away, and the first homing speed.
  float initialSpeed = 5;
  float maxSpeed = 40;
  // Homing speed gained per second.
  float addSpeed = 20;
  // Where the pickup lies.
  engine::Vector3 initialPoint{0, 0, 0};
  // A collected pickup skips backing away and homes at once at maxSpeed.
  bool isAbsorb = false;
};

// An experience orb: the experience it grants; `isMax` marks the merged orb.
struct ExpItemData : OtherItemData {
  int32_t exp = 0;
  bool isMax = false;
};

}  // namespace battle
