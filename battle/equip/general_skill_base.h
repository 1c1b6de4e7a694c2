#pragma once
// A passive skill of the hero in a battle: its resources row, its level and the
// GeneralSkill row of that level, whose amounts the loadout sums into its bonus row.
// Made by the class name in the resources row, like a weapon.
#include <cstdint>

#include "data/tables/battle_rows.h"
#include "engine/core/ref.h"

namespace battle {

class GeneralSkillBase : public engine::Tracked {
 public:
  const data::Table::SkillResourcesDefine* resourcesData = nullptr;
  // The GeneralSkill row ID × 100 + level; never null once bound (an all-zero row,
  // logged, when the table lacks it).
  const data::Table::GeneralSkillDefine* configData = nullptr;
  int32_t level = 0;

  virtual ~GeneralSkillBase() = default;
  virtual void SetData(const data::Table::SkillResourcesDefine* resources, int32_t level);
  // Raises the level by `levels`, capped at maxLevel (logged); the pass task of
  // passive levels counts one.
  void LevelUp(int32_t levels);
};

}  // namespace battle
