#pragma once
// A hero's combined stats: the rank row, the equipped pieces with their affixes and
// the learned talents, built fresh on every request and owned by the caller.
#include <cstdint>
#include <map>
#include <vector>

#include "data/tables/battle_rows.h"

namespace data {

struct RoleCombineData {
  int32_t id = 0;
  int32_t levelID = 0;
  int32_t hp = 0;
  int32_t atk = 0;
  int32_t armor = 0;
  float move = 0;
  float liferecovery = 0;
  int32_t projectileNum = 0;
  float attackRange = 0;
  float duration = 0;
  float pickingregion = 0;
  float cd = 0;
  float luck = 0;
  float projectileSpeed = 0;
  float goldincrease = 0;
  float exincreased = 0;
  std::vector<float> attributeValue;
  float suckBlood = 0;  // collected; the battle does not read it
  int32_t resurrection = 0;
  int32_t giveUp = 0;
  int32_t refresh = 0;
  int32_t skillLevelUp = 0;
  float ordinaryInjuried = 0;
  float eliteInjuried = 0;
  float bossInjuried = 0;
  float ordinaryInjuriedBonus = 0;
  float eliteInjuriedBonus = 0;
  float bossInjuriedBonus = 0;
  // Reductions and their bonuses are collected; the battle does not read them.
  float ordinaryInjuryReduction = 0;
  float eliteInjuryReduction = 0;
  float bossInjuryReduction = 0;
  float ordinaryInjuryReductionBonus = 0;
  float eliteInjuryReductionBonus = 0;
  float bossInjuryReductionBonus = 0;
  float levelUpLiferecovery = 0;
  // SkillResources id -> extra levels granted when the weapon is gained.
  std::map<int32_t, int32_t> extraLevel;
  // SkillResources id -> bonus record of that weapon only.
  std::map<int32_t, Table::GeneralSkillDefine> equipAttributes;
};

}  // namespace data
