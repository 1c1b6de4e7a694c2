// Every weapon of the sample tables can be had in a run: the factory makes each
// class a row names, the level-up draw of a real battle offers every weapon that has
// a weight, and every weapon without one is the evolution of a weapon that has.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "battle/equip/skill_factory.h"
#include "tests/ui/battle/battle_screens_world.h"
#include "ui/battle/level_up_select_pop.h"

namespace uibattle {
namespace {

using ui::LevelUpSelectPopLogic;

bool IsWeapon(const data::Table::SkillResourcesDefine& r) { return r.ID > 10000; }

class SampleWeaponsTest : public vesk_test::BattleScreensWorld {
 protected:
  battle::EquipmentManager& Loadout() { return *battle::EquipmentManager::instance; }
  // Gives a weapon (or passive) of that resource until it has `level`.
  void Raise(int32_t resource, int32_t level) {
    for (int32_t i = 0; i < level; ++i) {
      const bool given = resource > 10000 ? Loadout().AddActiveSkill(resource) != nullptr
                                          : Loadout().AddGeneralSkill(resource) != nullptr;
      ASSERT_TRUE(given) << resource;
    }
    ASSERT_EQ(Loadout().GetEquipLevel(resource), level) << resource;
  }
  // Gives the partner an evolution row asks for: a passive resource (below 100), a
  // passive level row, or a weapon level row (resource × 100 + level).
  void GivePartner(int32_t synthesis) {
    if (synthesis < 100) {
      Raise(synthesis, 1);
    } else {
      Raise(synthesis / 100, synthesis % 100);
    }
  }
};

TEST_F(SampleWeaponsTest, TheFactoryMakesEveryClassTheResourceRowsName) {
  std::set<std::string> weaponClasses;
  for (const auto& r : config().SkillResources) {
    if (IsWeapon(r)) {
      EXPECT_NE(battle::CreateActiveSkill(r.sprite), nullptr) << r.ID << " " << r.sprite;
      weaponClasses.insert(r.sprite);
    } else {
      EXPECT_NE(battle::CreateGeneralSkill(r.sprite), nullptr) << r.ID << " " << r.sprite;
    }
  }
  EXPECT_EQ(weaponClasses.size(), 36u);
}

TEST_F(SampleWeaponsTest, EveryWeaponIsOfferedOrReachedByEvolutionInARun) {
  PlayBattle(101);
  ShieldHero();
  Run(0.5);

  // What the hero starts with counts as had; the rest must come from the draw.
  std::set<int32_t> had;
  for (const auto& w : Loadout().activeSkillList) had.insert(w->resourcesData->ID);
  ASSERT_FALSE(had.empty()) << "the hero starts with its default weapon";

  const ui::LevelUpState state = LevelUpSelectPopLogic::CurrentState();
  std::set<int32_t> offered;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    engine::Random::SetSource(std::make_shared<engine::RandomSource>(seed));
    std::vector<int32_t> show;
    LevelUpSelectPopLogic::Draw(state, 4, show);
    offered.insert(show.begin(), show.end());
  }
  // A weapon card taken arms the hero with that weapon.
  for (int32_t id : offered) {
    if (id <= 10000) continue;
    battle::ActiveSkillBase* w = Loadout().AddActiveSkill(id);
    ASSERT_NE(w, nullptr) << id;
    EXPECT_EQ(w->resourcesData->ID, id);
    had.insert(id);
  }

  // The evolutions: a weapon at its top level with its partner owned turns into one
  // of its targets.
  std::map<int32_t, const data::Table::ActiveSkillDefine*> evolves;  // weapon resource -> its evolving level row
  for (const auto& r : config().SkillResources) {
    if (!IsWeapon(r)) continue;
    const auto* top = config().GetActiveSkillByID(r.ID * 100 + r.maxLevel);
    if (top && top->synthesis != 0) evolves[r.ID] = top;
  }
  ASSERT_FALSE(evolves.empty());
  for (const auto& [base, row] : evolves) {
    if (!had.count(base)) continue;  // reported below
    const int32_t partner = row->synthesis < 100 ? row->synthesis : row->synthesis / 100;
    EXPECT_TRUE(offered.count(partner) || had.count(partner)) << base << "'s partner " << partner << " is never had";
    const std::set<int32_t> targets(row->compositetarget.begin(), row->compositetarget.end());
    std::set<int32_t> reached;
    for (uint64_t seed = 1; seed <= 40 && reached.size() < targets.size(); ++seed) {
      engine::Random::SetSource(std::make_shared<engine::RandomSource>(seed));
      Loadout().ResetSkill();
      Raise(base, config().GetSkillResourcesByID(base)->maxLevel);
      GivePartner(row->synthesis);
      battle::ActiveSkillBase* evolved = Loadout().Advanced();
      ASSERT_NE(evolved, nullptr) << base << " with partner " << row->synthesis;
      reached.insert(evolved->resourcesData->ID);
      EXPECT_TRUE(targets.count(evolved->resourcesData->ID)) << base;
      EXPECT_EQ(Loadout().GetEquipLevel(base), 0) << base << " is used up";
    }
    EXPECT_EQ(reached, targets) << base;
    had.insert(reached.begin(), reached.end());
  }

  std::set<int32_t> all;
  for (const auto& r : config().SkillResources) {
    if (IsWeapon(r)) all.insert(r.ID);
  }
  EXPECT_EQ(all.size(), 36u);
  for (int32_t id : all) EXPECT_TRUE(had.count(id)) << "weapon " << id << " is never offered nor evolved into";
}

}  // namespace
}  // namespace uibattle
