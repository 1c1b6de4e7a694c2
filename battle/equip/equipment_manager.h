#pragma once
// The hero's loadout in a battle: its weapons and the summed bonus row of its
// passive skills, which the hero's stats read. A child component of the battle's
// LevelManager.
#include <cstdint>

#include "data/tables/battle_rows.h"
#include "framework/core/component.h"

namespace battle {

class EquipmentManager : public framework::WorkBehaviour {
 public:
  // The running battle's loadout.
  static EquipmentManager* instance;

  EquipmentManager();
  void OnDispose() override;

  // The summed bonuses of the passive skills at their levels.
  data::Table::GeneralSkillDefine allBouns;

  // Gains the weapon of the SkillResources id, or levels it up by 1 when owned.
  virtual void AddActiveSkill(int32_t resourceId);
  // Every weapon in its attacking phase runs its Amulet.
  virtual void Amulet();
  // Drops every weapon and passive skill.
  virtual void ResetSkill();
  // Sums the bonuses again and refreshes the hero's stats.
  virtual void RefreshBonus();
  // 1 + the summed luck bonus + the hero's own luck.
  float GetLucky() const;
};

}  // namespace battle
