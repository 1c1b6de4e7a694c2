/*
 * Exercises the hero's loadout: weapons and passives are gained, levelled, summed into one bonus
 * row, evolved, shown in HUD slots and finally reset. Adding a skill creates it or levels the
 * owned one, and Advanced moves used weapons to a consume list while the evolved one joins the
 * active list. Timed bonuses and weapon attacks both hang on game timers, so the tests advance
 * time across pauses, resets and the end of the battle. Table rows, the hero's data and the HUD
 * hooks are edited directly, which means the sums may need an explicit refresh.
 */
#include "battle/equip/equipment_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/time/timer.h"
#include "tests/battle/equip/loadout_world.h"

namespace loadouttest {

using battle::ActiveSkillBase;
using battle::BonusRow;
using vesk_test::LoadoutWorld;

// A weapon whose attack fires one shot a second later, on a timer it owns; `cancels`
// decides whether its Destroy cancels that timer.
int g_lateShots = 0;
class LateGun : public ActiveSkillBase {
 public:
  bool cancels = true;
  std::vector<int64_t> timerIDList;
  void Attack() override {
    // The weapon is passed as the timer's owner, which ties the callback to its lifetime. The
    // callback uses this, so it must not run after the weapon is gone.
    timerIDList.push_back(framework::Timer::Add(
        1.0f, framework::TimerType::Scaled, 1, nullptr,
        [this] {
          ++g_lateShots;
          // The attack ends when the shot fires, so the weapon stays in its attack state for the
          // whole second and starts no other shot meanwhile.
          AttackOver();
        },
        this));
  }
  void Destroy() override {
    // Leaving the timers running makes the owner link the sole thing that can stop them, which is
    // the case the timer test needs.
    if (!cancels) return;
    for (int64_t id : timerIDList) framework::Timer::Cancel(id);
  }
};
VESK_REGISTER_TYPE(LateGun, ActiveSkillBase);

class LoadoutTest : public LoadoutWorld {
 protected:
  // The counter is a global and outlives a single test, so each one starts it from zero.
  LoadoutTest() { g_lateShots = 0; }
  void SetHero(int32_t id, std::vector<float> values, int32_t heroLevel) {
    hero->roleCombineData.id = id;
    hero->roleCombineData.attributeValue = std::move(values);
    hero->_level = heroLevel;
  }
  void Gain(int32_t passive, int times) {
    // The first call gives the passive at level 1 and later ones raise it, so the number of calls
    // is the level reached.
    for (int i = 0; i < times; ++i) loadout->AddGeneralSkill(passive);
  }
  std::vector<int32_t> Ids(const std::vector<std::unique_ptr<ActiveSkillBase>>& list) const {
    std::vector<int32_t> ids;
    for (const auto& w : list) ids.push_back(w->resourcesData->ID);
    return ids;
  }
};

TEST_F(LoadoutTest, BonusSumsFollowThePassivesTheirAffixesTheHeroAndTheTimedRows) {
  StartWithHero();
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::function<float(const BonusRow&)> read;
    float expected;
  };
  auto attack = [](const BonusRow& r) { return r.attackBonus; };
  auto shots = [](const BonusRow& r) { return static_cast<float>(r.projectileNumBonus); };
  // Affixes are multiplied by the passive's level: 0.1 + 0.02 x 3 = 0.16. Resource 10 takes its
  // affix only at level 5, giving 1 + 2 x 5 = 11. For heroes 1 and 5 the list reads levels per
  // step, bonus per step and most steps: level 20 with {5, 0.1, 3} makes 4 steps, capped at 3, so
  // 0.3, and level 9 with {2, 0.05, 10} makes 4 steps, so 0.2.
  const std::vector<Case> cases = {
      {"row 0.1 + affix 0.02 x level 3",
       [&] {
         PassiveRow(1, 3).attackBonus = 0.1f;
         hero->roleCombineData.equipAttributes[1].attackBonus = 0.02f;
         Gain(1, 3);
       },
       attack, 0.16f},
      {"resource 10 below its top level: the row alone",
       [&] {
         PassiveRow(10, 4).projectileNumBonus = 1;
         hero->roleCombineData.equipAttributes[10].projectileNumBonus = 2;
         Gain(10, 4);
       },
       shots, 1},
      {"resource 10 at its top level: the row and the affix x 5",
       [&] {
         PassiveRow(10, 5).projectileNumBonus = 1;
         hero->roleCombineData.equipAttributes[10].projectileNumBonus = 2;
         Gain(10, 5);
       },
       shots, 11},
      {"hero 1 at level 7", [&] { SetHero(1, {5, 0.1f, 3}, 7); }, attack, 0.1f},
      {"hero 1 at level 20, capped at 3 steps", [&] { SetHero(1, {5, 0.1f, 3}, 20); }, attack, 0.3f},
      {"hero 4 truncates", [&] { SetHero(4, {2.9f}, 1); }, shots, 2},
      {"hero 4 truncates toward zero", [&] { SetHero(4, {-1.5f}, 1); }, shots, -1},
      {"hero 5 cooldown steps", [&] { SetHero(5, {2, 0.05f, 10}, 9); },
       [](const BonusRow& r) { return r.cdBonus; }, 0.2f},
      {"hero 12 range", [&] { SetHero(12, {0.25f}, 1); }, [](const BonusRow& r) { return r.attackRangeBonus; },
       0.25f},
      {"hero 1 with too short a list adds nothing", [&] { SetHero(1, {5}, 20); }, attack, 0},
      {"a timed row added twice counts twice",
       [&] {
         BonusRow row;
         row.attackBonus = 0.05f;
         loadout->AddTempBouns(5, row);
         loadout->AddTempBouns(5, row);
       },
       attack, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Skills, affixes and hero values are put back before each case, because a leftover from the
    // previous one would be added into the next sum. Hero 99 with an empty list contributes
    // nothing.
    loadout->ResetSkill();
    hero->roleCombineData.equipAttributes.clear();
    SetHero(99, {}, 1);
    c.setup();
    // The setups write hero fields directly, which does not update the sums, so they are rebuilt
    // here before being read.
    loadout->RefreshBonus();
    EXPECT_NEAR(c.read(loadout->allBouns), c.expected, 1e-5f);
  }
}

TEST_F(LoadoutTest, AnEvolutionConsumesTheFirstWeaponWhosePartnerIsOwned) {
  StartWithHero();
  struct Case {
    const char* name;
    int32_t synthesis;
    std::function<void()> own;
    int32_t evolved;  // 0: none
    std::vector<int32_t> consumed;
    std::vector<int32_t> into = {kEvolvedGun};
  };
  // A small synthesis number is a resource id and accepts an owned passive at any level. A larger
  // one is id x 100 + level and must match exactly: 503 wants resource 5 at level 3, so levels 2
  // and 4 both fail. A partner weapon is consumed along with the gun, but a gun that is its own
  // partner is listed once.
  const std::vector<Case> cases = {
      {"a passive by its resource id", 3, [&] { Gain(3, 2); }, kEvolvedGun, {kGun}},
      {"a passive at exactly level 3 (at 2)", 503, [&] { Gain(5, 2); }, 0, {}},
      {"a passive at exactly level 3 (at 4)", 503, [&] { Gain(5, 4); }, 0, {}},
      {"a passive at exactly level 3", 503, [&] { Gain(5, 3); }, kEvolvedGun, {kGun}},
      {"a weapon at exactly level 2", kOtherGun * 100 + 2,
       [&] {
         loadout->AddActiveSkill(kOtherGun);
         loadout->AddActiveSkill(kOtherGun);
       },
       kEvolvedGun, {kGun, kOtherGun}},
      {"a weapon at the wrong level", kOtherGun * 100 + 2, [&] { loadout->AddActiveSkill(kOtherGun); }, 0, {}},
      {"the weapon itself, used up once", kGun * 100 + 1, [] {}, kEvolvedGun, {kGun}},
      {"no partner at all", 7, [] {}, 0, {}},
      {"a row that evolves into nothing", 3, [&] { Gain(3, 1); }, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadout->ResetSkill();
    // The consume list is emptied by hand so that the comparison below sees this case's weapons
    // alone.
    loadout->activeSkillConsumeList.clear();
    GunRow(kGun, 1).synthesis = c.synthesis;
    GunRow(kGun, 1).compositetarget = c.into;
    loadout->AddActiveSkill(kGun);
    c.own();
    // The snapshot is taken after the partner was added, so a failed evolution can be shown to
    // leave the order and the contents untouched.
    std::vector<int32_t> before = Ids(loadout->activeSkillList);
    std::size_t passives = loadout->generalSkillList.size();
    // Tracking starts afresh in each case, which is why a success expects a count of 1 however
    // many came before.
    TrackTask(105);  // evolutions in battle
    ActiveSkillBase* evolved = loadout->Advanced();
    EXPECT_EQ(Ids(loadout->activeSkillConsumeList), c.consumed);
    EXPECT_EQ(loadout->generalSkillList.size(), passives) << "a partner passive stays";
    if (c.evolved == 0) {
      EXPECT_EQ(evolved, nullptr);
      EXPECT_EQ(Ids(loadout->activeSkillList), before);
      EXPECT_EQ(TaskCount(), 0);
    } else {
      ASSERT_NE(evolved, nullptr);
      EXPECT_EQ(evolved->resourcesData->ID, c.evolved);
      EXPECT_EQ(loadout->activeSkillList.back().get(), evolved);
      EXPECT_EQ(TaskCount(), 1);
    }
  }
}

TEST_F(LoadoutTest, OneWeaponEvolvesPerCallAndStartsWithItsExtraLevels) {
  StartWithHero();
  for (int32_t id : {kGun, kOtherGun}) {
    GunRow(id, 1).synthesis = 3;
    GunRow(id, 1).compositetarget = {kEvolvedGun};
    loadout->AddActiveSkill(id);
  }
  // One passive is enough for both weapons, since an evolution does not use it up.
  Gain(3, 1);
  hero->roleCombineData.extraLevel[kEvolvedGun] = 1;
  ActiveSkillBase* evolved = loadout->Advanced();
  ASSERT_NE(evolved, nullptr);
  EXPECT_EQ(evolved->level, 2) << "level 1 plus one extra";
  // Both weapons qualify, but the call stops after the first in list order, and the evolved gun
  // goes to the end.
  EXPECT_EQ(Ids(loadout->activeSkillConsumeList), std::vector<int32_t>{kGun});
  EXPECT_EQ(Ids(loadout->activeSkillList), (std::vector<int32_t>{kOtherGun, kEvolvedGun}));
  loadout->Advanced();
  EXPECT_EQ(Ids(loadout->activeSkillConsumeList), (std::vector<int32_t>{kGun, kOtherGun}));
  EXPECT_EQ(loadout->activeSkillList.size(), 1u) << "the second evolution levels the evolved gun up";
  // The second evolution yields a gun that is already owned, so it goes from level 2 to 3 instead
  // of adding a second copy.
  EXPECT_EQ(loadout->activeSkillList[0]->level, 3);
}

TEST_F(LoadoutTest, GivingASkillLevelsAnOwnedOneCappedOrMakesItWithItsExtraLevels) {
  StartWithHero();
  TrackTask(6);  // weapon levels in battle
  ActiveSkillBase* gun = loadout->AddActiveSkill(kGun);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->level, 1);
  EXPECT_EQ(gun->configData->ID, kGun * 100 + 1);
  EXPECT_TRUE(data::IllustrationHandle::CheckIllustration(kGun, 0));
  EXPECT_EQ(loadout->AddActiveSkill(kGun), gun);
  loadout->AddActiveSkill(kGun);
  loadout->AddActiveSkill(kGun);
  // Four calls in all would reach level 4, but the sample gun has 3 levels. The extra call logs an
  // overflow and leaves the level alone.
  EXPECT_EQ(gun->level, 3);
  EXPECT_TRUE(log_.Contains(ResourceRow(kGun).name + "等级溢出"));
  // The three repeat calls count, including the capped one. The call that first gave the weapon
  // does not.
  EXPECT_EQ(TaskCount(), 3) << "counted also when capped";
  EXPECT_EQ(loadout->GetEquipLevel(kGun), 3);

  hero->roleCombineData.extraLevel[kOtherGun] = 5;
  EXPECT_EQ(loadout->AddActiveSkill(kOtherGun)->level, 3) << "1 + 5, capped";
  EXPECT_EQ(loadout->AddActiveSkill(424242), nullptr);
  EXPECT_TRUE(log_.Contains("无法找到对应主动技能：:424242"));
  EXPECT_FALSE(data::IllustrationHandle::CheckIllustration(424242, 0)) << "no codex entry for an unknown id";
  // The row exists but names no registered type, so creation fails later than for an unknown id.
  // Both failures return null and leave nothing in the list.
  ResourceRow(kEvolvedGun).sprite = "NoSuchWeapon";
  EXPECT_EQ(loadout->AddActiveSkill(kEvolvedGun), nullptr);
  EXPECT_TRUE(log_.Contains("NoSuchWeapon"));
  EXPECT_EQ(loadout->activeSkillList.size(), 2u);

  TrackTask(108);  // passive levels in battle
  battle::GeneralSkillBase* passive = loadout->AddGeneralSkill(3);
  ASSERT_NE(passive, nullptr);
  // Level rows are numbered id x 100 + level, so passive 3 at level 1 reads row 301.
  EXPECT_EQ(passive->configData->ID, 301);
  EXPECT_EQ(loadout->AddGeneralSkill(3)->level, 2);
  EXPECT_EQ(TaskCount(), 1) << "levels gained, not the first";
  EXPECT_EQ(loadout->GetEquipLevel(3), 2);
  EXPECT_EQ(loadout->GetEquipLevel(4), 0);
  EXPECT_EQ(loadout->AddGeneralSkill(77777), nullptr);
  EXPECT_TRUE(log_.Contains("无法找到对应被动技能：:77777"));
}

TEST_F(LoadoutTest, ATimedRowLastsItsGameTimeAndAResetCancelsIt) {
  StartWithHero();
  BonusRow row;
  row.moveSpeedBonus = 0.5f;
  float walk = hero->_moveSpeed;
  loadout->AddTempBouns(5, row);
  EXPECT_FLOAT_EQ(loadout->allBouns.moveSpeedBonus, 0.5f);
  EXPECT_FLOAT_EQ(hero->_moveSpeed, walk * 1.5f) << "the hero reads the new sum at once";
  // This leaves 0.2 of the five seconds. The pause must not use it up, and the 0.4 seconds after
  // it must.
  Run(4.8);
  framework::Time::Pause();
  Run(3);
  EXPECT_FLOAT_EQ(loadout->allBouns.moveSpeedBonus, 0.5f) << "paused game time holds the timer";
  framework::Time::Continue();
  Run(0.4);
  EXPECT_FLOAT_EQ(loadout->allBouns.moveSpeedBonus, 0);
  EXPECT_TRUE(loadout->tempBounsList.empty());
  EXPECT_FLOAT_EQ(hero->_moveSpeed, walk);

  loadout->AddTempBouns(5, row);
  loadout->refreshNum = 2;
  loadout->giveUpNum = 1;
  // The reset has to cancel the running timer as well as empty the list, or its callback would
  // later act on a row that is gone.
  loadout->ResetSkill();
  EXPECT_TRUE(loadout->tempBounsTimer.empty());
  EXPECT_EQ(loadout->refreshNum, 0);
  EXPECT_EQ(loadout->giveUpNum, 0);
  loadout->AddTempBouns(1, BonusRow{});
  // Six seconds outlast both the new one-second row and the five-second timer from before the
  // reset, so a timer that survived would get its chance to fire.
  Run(6);
  EXPECT_TRUE(loadout->tempBounsList.empty()) << "the later row ends on its own timer, the cancelled one never";
}

TEST_F(LoadoutTest, NoWeaponTimerFiresAfterTheBattle) {
  ResourceRow(kGun).sprite = "LateGun";
  ResourceRow(kOtherGun).sprite = "LateGun";
  // The gun is made its own partner at level 1, so Advanced can consume it at any moment without
  // further setup.
  GunRow(kGun, 1).synthesis = kGun * 100 + 1;
  GunRow(kGun, 1).compositetarget = {kEvolvedGun};
  StartWithHero();
  // A consumed weapon's attack under way still fires.
  loadout->AddActiveSkill(kGun);
  Run(1.2);  // attacking: its shot is due at 2 s
  // The weapon is consumed in the middle of its attack. It has to stay alive in the consume list,
  // because the timer callback still refers to it.
  loadout->Advanced();
  Run(1);
  EXPECT_EQ(g_lateShots, 1);

  // At the reset a consumed weapon's pending shot is cancelled (its Destroy runs),
  // and one whose Destroy cancels nothing dies with the weapon.
  loadout->ResetSkill();
  loadout->activeSkillConsumeList.clear();
  loadout->AddActiveSkill(kGun);
  dynamic_cast<LateGun*>(loadout->AddActiveSkill(kOtherGun))->cancels = false;
  Run(1.2);
  loadout->Advanced();
  ASSERT_EQ(loadout->activeSkillConsumeList.size(), 1u);
  // Two shots are pending here: the consumed gun's, which its Destroy cancels, and the active
  // gun's, which ends through the timer's owner. The count staying at 1 covers both.
  loadout->ResetSkill();
  Run(3);
  EXPECT_EQ(g_lateShots, 1);

  // The battle's end drops the weapons still pending.
  dynamic_cast<LateGun*>(loadout->AddActiveSkill(kOtherGun))->cancels = false;
  Run(1.2);
  // Removing the level component ends the battle without a ResetSkill call, so the teardown itself
  // has to drop the pending shot and clear the static instance.
  global->RemoveComponent(level);
  Run(2);
  EXPECT_EQ(g_lateShots, 1);
  EXPECT_EQ(battle::EquipmentManager::instance, nullptr);
}

TEST_F(LoadoutTest, HudSlotsFollowTheLoadout) {
  struct Slot {
    // An id of -1 means the slot was never drawn, while 0 means it was drawn as empty. The
    // difference shows that unused slots are refreshed too.
    int32_t id = -1;
    int32_t level = 0;
  };
  std::map<framework::UIBehaviour*, Slot> shown;
  int cleared = 0;
  using battle::BattleScreens;
  BattleScreens::ClearSkillSlots = [&](bool) { ++cleared; };
  BattleScreens::MakeSkillSlot = [&](bool) {
    return engine::GameObject::Create("slot")->AddComponent<framework::UIBehaviour>();
  };
  BattleScreens::ShowSkillSlot = [&](framework::UIBehaviour* slot, const data::Table::SkillResourcesDefine* row,
                                     int32_t lv) { shown[slot] = Slot{row ? row->ID : 0, lv}; };
  tables().Consts[0].MaxSkillNum = 2;
  StartWithHero();
  loadout->AddActiveSkill(kGun);
  EXPECT_TRUE(loadout->activeItemList.empty()) << "nothing before InitUI";
  loadout->InitUI();
  // One clearing call is made for the weapon slots and one for the passive slots.
  EXPECT_EQ(cleared, 2);
  ASSERT_EQ(loadout->activeItemList.size(), 2u);
  // The gun was added before InitUI, so building the slots must also fill in what is already
  // owned.
  EXPECT_EQ(shown[loadout->activeItemList[0].Get()].id, kGun);
  EXPECT_EQ(shown[loadout->activeItemList[1].Get()].id, 0) << "an empty slot";
  EXPECT_EQ(loadout->generalItemList.size(), 2u);

  loadout->AddActiveSkill(kEvolvedGun);
  loadout->AddActiveSkill(kOtherGun);
  loadout->AddActiveSkill(kOtherGun);
  // Three different weapons exceed the two configured slots. The repeated add raises a level and
  // needs no slot of its own.
  ASSERT_EQ(loadout->activeItemList.size(), 3u) << "more weapons than slots make more slots";
  EXPECT_EQ(shown[loadout->activeItemList[2].Get()].id, kOtherGun);
  EXPECT_EQ(shown[loadout->activeItemList[2].Get()].level, 2);

  // The Ref turns false once its object is destroyed, which a raw pointer could not show.
  engine::Ref<framework::UIBehaviour> third = loadout->activeItemList[2];
  loadout->ResetSkill();
  loadout->AddActiveSkill(kGun);
  // The row shrinks to the larger of the slot limit and the weapons owned: with a limit of 2 and
  // one weapon, two slots remain.
  EXPECT_EQ(loadout->activeItemList.size(), 2u) << "a slot beyond both is removed";
  // Destruction takes effect with the next frame, so a step is needed before the reference is
  // checked.
  Step();
  EXPECT_FALSE(third) << "and destroyed";
  EXPECT_EQ(shown[loadout->activeItemList[1].Get()].id, 0);
  // The hooks are static and their lambdas capture this test's locals by reference. Left in place,
  // they would be called with dangling references after the test returns.
  BattleScreens::ClearSkillSlots = nullptr;
  BattleScreens::MakeSkillSlot = nullptr;
  BattleScreens::ShowSkillSlot = nullptr;
}

TEST_F(LoadoutTest, WithoutAHudTheSlotsStayEmpty) {
  StartWithHero();
  loadout->InitUI();
  loadout->AddActiveSkill(kGun);
  // InitUI still marks itself done when no hook can make a slot, and adding a weapon afterwards
  // must cope with an empty slot list.
  EXPECT_TRUE(loadout->uiInit);
  EXPECT_TRUE(loadout->activeItemList.empty());
}

}  // namespace loadouttest
