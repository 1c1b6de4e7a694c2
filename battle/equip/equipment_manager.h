#pragma once
// The hero's loadout in a battle, a child component of the battle's LevelManager:
// the weapons and passive skills in the order gained, with their levels and
// evolutions; one summed bonus row that every weapon and the hero read; timed bonus
// rows; the HUD's weapon and passive slots; the re-roll and skip counters of the
// level-up choice; and the luck factor of chance rolls. It drives the weapons every
// frame, in list order.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/bonus_row.h"
#include "battle/equip/general_skill_base.h"
#include "engine/core/ref.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace engine {
class Transform;
}

namespace battle {

class EquipmentManager : public framework::WorkBehaviour {
 public:
  // Resource 10's affix adds projectiles only at that skill's top level.
  static constexpr int32_t kMultishotResource = 10;

  // The running battle's loadout.
  static EquipmentManager* instance;

  EquipmentManager();
  void OnDispose() override;

  // Weapons, in the order gained.
  std::vector<std::unique_ptr<ActiveSkillBase>> activeSkillList;
  // Weapons used up by evolutions: kept for the battle, no longer driven.
  std::vector<std::unique_ptr<ActiveSkillBase>> activeSkillConsumeList;
  // The HUD's weapon slots (the screens' slot views).
  std::vector<engine::Ref<framework::UIBehaviour>> activeItemList;
  std::vector<std::unique_ptr<GeneralSkillBase>> generalSkillList;
  std::vector<engine::Ref<framework::UIBehaviour>> generalItemList;
  bool uiInit = false;
  // Re-rolls and skips of the level-up choice used in this battle.
  int32_t refreshNum = 0;
  int32_t giveUpNum = 0;
  BonusRow allBouns;
  // Timed bonus rows in force, each with the id of the timer that ends it.
  std::vector<BonusRow> tempBounsList;
  std::vector<int64_t> tempBounsTimer;

  void Init();
  // The node every weapon's spawned objects go under: the scene's "Ammo", made when
  // missing.
  engine::Transform* ammoObj();

  // Gains the weapon of that SkillResources id, or raises every owned one of it by a
  // level; the weapon, or null when there is none to give.
  virtual ActiveSkillBase* AddActiveSkill(int32_t resourceId);
  virtual GeneralSkillBase* AddGeneralSkill(int32_t resourceId);
  // Evolves the first weapon whose partner is owned; the evolved weapon, or null.
  ActiveSkillBase* Advanced();
  // Every weapon in its attacking phase runs its Amulet.
  virtual void Amulet();
  // Drops every weapon, passive skill and timed bonus; the counters go to 0.
  virtual void ResetSkill();
  // Sums the bonuses again and refreshes the hero's stats.
  virtual void RefreshBonus();
  // `row` counts in the sum for `time` seconds of game time.
  void AddTempBouns(float time, const BonusRow& row);
  // 1 + the summed luck bonus + the hero's own luck.
  float GetLucky() const;
  // The level of the owned weapon of that resource, else of the passive, else 0.
  int32_t GetEquipLevel(int32_t resourceId) const;
  // The weapons' cooldown steps, in list order (the update system's work).
  void UpdateSkills();

  // The HUD's slots: made once the HUD is open, then kept in step with the loadout.
  void InitUI();
  void RefreshUI();

 private:
  // Moves the weapon to the consumed list; it runs OnAdvanced there.
  void Consume(ActiveSkillBase* weapon);
  void RefreshSlots(bool weapons);
  // Weapons taken out of the list while the weapons were being driven; freed once
  // the walk is over.
  std::vector<std::unique_ptr<ActiveSkillBase>> retired_;
  std::vector<engine::Ref<ActiveSkillBase>> walk_;
  engine::Ref<engine::Transform> _ammoObj;
  bool walking_ = false;
};

}  // namespace battle
