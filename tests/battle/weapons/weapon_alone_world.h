#pragma once
// One weapon alone in the hero's loadout fights a real level (101) with its sample
// rows and content: it works its pools, shows it is at work, and logs no error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/battle/equip/loadout_world.h"

namespace vesk_test {

struct AloneWeapon {
  // What the level's kill count must show.
  enum class Kills { Unchecked, Some, None };
  int32_t resourceId;
  // The class the resource row names.
  const char* className;
  Kills kills = Kills::Some;
  // A sound that must have played, if any.
  const char* sound = nullptr;
};

class WeaponAloneWorld : public LoadoutWorld, public testing::WithParamInterface<AloneWeapon> {
 protected:
  // The whole check for the parameter's weapon over `seconds` of battle. The hero is
  // immune, so the battle runs its full time; a wounded hero starts at half health.
  void FightAlone(double seconds, bool woundedHero);
};

// Names each case after its weapon's class.
std::string AloneWeaponName(const testing::TestParamInfo<AloneWeapon>& info);

}  // namespace vesk_test
