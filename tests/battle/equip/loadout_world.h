#pragma once
// A battle for the loadout's tests: the sample tables plus rows of the tests' own
// (three sample guns 19001 to 19003 of three levels each: attack 10 per level, cd 1,
// duration 2, speed 6, one shot, knockback 0.5), the sample gun's shot pool,
// headings from the screens' formula, and the hero made with its loadout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/equip/equipment_manager.h"
#include "data/rules/talent_handle.h"
#include "engine/templates/template.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/battle_world.h"
#include "tests/battle/equip/sample_weapon.h"

namespace vesk_test {

class LoadoutWorld : public BattleWorld {
 protected:
  static constexpr int32_t kGun = 19001;
  static constexpr int32_t kEvolvedGun = 19002;
  static constexpr int32_t kOtherGun = 19003;

  LoadoutWorld() {
    battle::BattleScreens::ComputingAngle = [](engine::Vector3 a, engine::Vector3 b) {
      if (a.x == b.x && a.y == b.y) return std::nanf("");
      return static_cast<float>(std::atan2(b.x - a.x, b.y - a.y) * 57.29578);
    };
    AddSampleGunRows(tables(), {kGun, kEvolvedGun, kOtherGun});
    shot_ = MakeSampleAmmoPool();
  }
  ~LoadoutWorld() override { battle::BattleScreens::ComputingAngle = nullptr; }

  static data::Table::Config& tables() { return *data::ConfigHandle::Config(); }
  // Rows to change in place (also once the battle runs: the rows stay where they are).
  static data::Table::ActiveSkillDefine& GunRow(int32_t id, int32_t level) {
    return const_cast<data::Table::ActiveSkillDefine&>(*tables().FindActiveSkillByID(id * 100 + level));
  }
  static data::Table::SkillResourcesDefine& ResourceRow(int32_t id) {
    return const_cast<data::Table::SkillResourcesDefine&>(*tables().FindSkillResourcesByID(id));
  }
  static data::Table::GeneralSkillDefine& PassiveRow(int32_t id, int32_t level) {
    return const_cast<data::Table::GeneralSkillDefine&>(*tables().FindGeneralSkillByID(id * 100 + level));
  }

  // The battle of level 101 with the loadout and the hero, whose own stats add
  // nothing to the weapons' and who has no bonus of its own (id 99); its default
  // weapon is dropped.
  void StartWithHero(engine::Vector3 at = {0, 0, 0}) {
    StartBattle();
    loadout = level->AddComponent<battle::EquipmentManager>();
    loadout->Init();
    hero = SpawnHero(at);
    data::RoleCombineData& r = hero->roleCombineData;
    r.id = 99;
    r.atk = 0;
    r.cd = r.attackRange = r.duration = r.projectileSpeed = 0;
    r.projectileNum = 0;
    r.ordinaryInjuried = r.eliteInjuried = r.bossInjuried = 0;
    r.extraLevel.clear();
    r.equipAttributes.clear();
    loadout->ResetSkill();
    loadout->RefreshBonus();
    Settle();
  }

  // The progress of one pass task (a BattleTask row id), alone in the task lists.
  static void TrackTask(int32_t taskId) {
    auto& tasks = data::DataBase::CurrentData().passInfo.passTaskInfo;
    tasks.dayTaskList = {data::TaskDetail{taskId}};
    tasks.weekTaskList.clear();
  }
  static int64_t TaskCount() { return data::DataBase::CurrentData().passInfo.passTaskInfo.dayTaskList.front().schedule; }

  battle::EquipmentManager* loadout = nullptr;
  battle::RoleEntity* hero = nullptr;

 private:
  std::shared_ptr<engine::Template> shot_;
};

}  // namespace vesk_test
