/*
 * Checks the weapon base class: how its numbers are combined, how it alternates between cooldown
 * and attack, and how it picks angles, targets and points. A counting subclass stands in for a
 * real weapon, and the loadout creates it through the type name in its resource row. Time passes
 * through the fixture's run and step calls, and spawned enemies are settled before a targeting
 * query is made. The hero, the loadout sums and the weapon's own gear row are shared state, so the
 * expected values depend on what each test has set in them.
 */
#include "battle/equip/active_skill_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/battle/equip/loadout_world.h"

namespace weapontest {

using battle::ActiveSkillBase;
using battle::BonusRow;
using engine::Vector3;
using State = ActiveSkillBase::StateEnum;

// Counts its attacks and amulets; ends each attack at once unless told to hold it.
class CountingGun : public ActiveSkillBase {
 public:
  int attacks = 0, amulets = 0;
  bool finish = true;
  void Attack() override {
    ++attacks;
    // Ending the attack inside the call puts the weapon back into cooldown in the same frame. With
    // finish false it stays in the attack state until a test calls AttackOver.
    if (finish) AttackOver();
  }
  void Amulet() override { ++amulets; }
};
VESK_REGISTER_TYPE(CountingGun, ActiveSkillBase);

class WeaponTest : public vesk_test::LoadoutWorld {
 protected:
  // The sprite column holds the name of the registered type to create, so it has to be set before
  // the loadout adds this weapon.
  WeaponTest() { ResourceRow(kOtherGun).sprite = "CountingGun"; }
  CountingGun* Counting() { return dynamic_cast<CountingGun*>(loadout->AddActiveSkill(kOtherGun)); }
  // An enemy that stays where it is put.
  battle::EnemyEntity* Standing(int32_t id, Vector3 at) { return SpawnEnemy(id, at, {at.x, at.y, 0.0001f}); }
};

TEST_F(WeaponTest, StatsCombineTheLevelRowTheHeroTheGearAndTheSums) {
  StartWithHero();
  ActiveSkillBase* gun = loadout->AddActiveSkill(kGun);
  data::Table::ActiveSkillDefine row;
  row.attack = 10;
  row.attackRange = 0.5f;
  row.cd = 2;
  row.duration = 3;
  row.projectileSpeed = 4;
  row.projectileNum = 2;
  // The weapon keeps a pointer to this local row, so it must be pointed back at a table row before
  // the test returns, as the last line does.
  gun->configData = &row;
  BonusRow& a = loadout->allBouns;
  a.cdBonus = 0.1f;
  a.attackBonus = 0.2f;
  a.attackRangeBonus = 0.5f;
  a.durationBonus = 0.25f;
  a.projectileSpeedBonus = 0.5f;
  a.projectileNumBonus = 1;
  data::RoleCombineData& r = hero->roleCombineData;
  r.cd = 0.05f;
  r.atk = 3;
  r.attackRange = 0.5f;
  r.duration = 0.25f;
  r.projectileSpeed = 0.25f;
  r.projectileNum = 1;
  r.ordinaryInjuried = 1;
  r.eliteInjuried = 2;
  r.bossInjuried = 4;
  BonusRow& e = gun->equipAttributes;
  e.cdBonus = 0.05f;
  e.attackBonus = 0.5f;
  e.attackRangeBonus = 0.5f;
  e.durationBonus = 0.5f;
  e.projectileSpeedBonus = 0.25f;
  e.projectileNumBonus = 1;
  BonusRow t;
  t.attackBonus = 0.3f;
  t.projectileSpeedBonus = 0.5f;
  using data::Table::MonsterType;
  auto type = [](MonsterType m) { return static_cast<int32_t>(m); };
  struct Case {
    const char* name;
    float value, expected;
  };
  // Gear attack scales the row before the hero's flat values are added, and the loadout and timed
  // sums scale the total: (1 + 10 x 1.5 + 3) x 1.5 = 28.5. Range adds the row, hero and loadout,
  // scales by gear, then adds 1: 1.5 x 1.5 + 1 = 3.25. Duration and speed add their bonuses before
  // multiplying once, and the projectile counts are plainly summed: 2 + 1 + 1 + 1 = 5.
  const std::vector<Case> cases = {
      {"cooldown", gun->GetCD(), 2 * (1 - 0.1f - 0.05f - 0.05f)},
      {"attack on an ordinary enemy with a timed row", gun->GetAttack(&t, type(MonsterType::ordinary)),
       (1 + 10 * 1.5f + 3) * (1 + 0.2f + 0.3f)},
      {"attack on an elite", gun->GetAttack(nullptr, type(MonsterType::Elite)), (2 + 15 + 3) * 1.2f},
      {"attack on a boss", gun->GetAttack(nullptr, type(MonsterType::Boss)), (4 + 15 + 3) * 1.2f},
      {"attack on a chest: no kind bonus", gun->GetAttack(nullptr, type(MonsterType::Destructibles)),
       (15 + 3) * 1.2f},
      {"range", gun->GetAttackRange(), (0.5f + 0.5f + 0.5f) * 1.5f + 1},
      {"duration", gun->GetDuration(), 3 * (1 + 0.25f + 0.25f + 0.5f)},
      {"speed", gun->GetProjectileSpeed(nullptr), 4 * (1 + 0.5f + 0.25f + 0.25f)},
      {"speed with a timed row", gun->GetProjectileSpeed(&t), 4 * (1 + 0.5f + 0.5f + 0.25f + 0.25f)},
      {"projectiles", gun->GetProjectileNum(), 5},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-4f) << c.name;

  data::Table::ActiveSkillDefine none;
  gun->configData = &none;
  // The name a is a reference, so this clears the loadout's own sums and not a copy.
  a = BonusRow{};
  r.attackRange = 0;
  gun->equipAttributes = BonusRow{};
  EXPECT_FLOAT_EQ(gun->GetAttackRange(), 1) << "a range of 0 is the scale 1";
  gun->configData = &GunRow(kGun, 1);
}

TEST_F(WeaponTest, AWeaponAttacksOncePerCooldownAndWaitsForItsAttackToEnd) {
  StartWithHero();
  CountingGun* gun = Counting();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->state, State::冷却);
  EXPECT_FLOAT_EQ(gun->cd, 1);
  Run(0.9);
  EXPECT_EQ(gun->attacks, 0);
  // The two runs total 1.1 seconds, just past the one-second cooldown, so exactly one attack is
  // due.
  Run(0.2);
  EXPECT_EQ(gun->attacks, 1);
  EXPECT_EQ(gun->state, State::冷却);
  Run(1);
  EXPECT_EQ(gun->attacks, 2);

  gun->finish = false;
  // Five seconds would be enough for several attacks, but the count rises by one because no
  // cooldown runs while an attack is held.
  Run(5);
  EXPECT_EQ(gun->attacks, 3);
  EXPECT_EQ(gun->state, State::攻击) << "held until the family ends it";
  loadout->Amulet();
  EXPECT_EQ(gun->amulets, 1) << "the hero's hit reaches a weapon while it attacks";
  gun->AttackOver();
  loadout->Amulet();
  EXPECT_EQ(gun->amulets, 1) << "not while it cools down";
  EXPECT_EQ(gun->state, State::冷却);
  EXPECT_FLOAT_EQ(gun->cd, 1);

  // A level-up reads the level row and restarts the cooldown at its full length.
  GunRow(kOtherGun, 2).cd = 4;
  Run(0.5);
  gun->LevelUp(1);
  EXPECT_EQ(gun->configData, &GunRow(kOtherGun, 2));
  EXPECT_FLOAT_EQ(gun->cd, 4);

  // Bonuses past 100 % make the cooldown negative: an attack every frame.
  gun->finish = true;
  loadout->allBouns.cdBonus = 2;
  // The changed bonus matters once a new cooldown is read, which AttackOver forces. At level 2
  // that gives 4 x (1 - 2) = -4.
  gun->AttackOver();
  int before = gun->attacks;
  Step(10);
  EXPECT_EQ(gun->attacks, before + 10);
}

TEST_F(WeaponTest, FansSpreadAlternatelyToBothSides) {
  struct Case {
    int index;
    float expected;
  };
  // Odd indexes go below the base angle and even ones above it, a step further for each pair. From
  // 20 with a step of 10, index 3 gives 20 - 2 x 10 = 0 and index 6 gives 20 + 3 x 10 = 50.
  for (Case c : {Case{0, 20}, Case{1, 10}, Case{2, 30}, Case{3, 0}, Case{5, -10}, Case{6, 50}}) {
    EXPECT_FLOAT_EQ(ActiveSkillBase::GetOffsetRotation(20, c.index, 10), c.expected) << c.index;
  }
}

TEST_F(WeaponTest, AimingPointsAtTheNearestNormalEnemyOrFallsBack) {
  StartWithHero();
  ActiveSkillBase* gun = loadout->AddActiveSkill(kGun);
  hero->_lastRotation = 33;
  EXPECT_FLOAT_EQ(gun->GetRotationClosest(100, 1), 33) << "no enemy: the hero's facing";
  Standing(1004, {30, 0, 0});  // off screen: not normal
  Settle();
  EXPECT_FLOAT_EQ(gun->GetRotationClosest(100, 1), 33);

  Standing(1004, {3, 3, 0});
  Standing(1004, {-4, -4, 0});
  Settle();
  // The enemy at (3, 3) is nearer than the one at (-4, -4). Engine angles grow counter-clockwise,
  // so turning up towards the upper right is -45.
  EXPECT_NEAR(gun->GetRotationClosest(100, 1), -45, 1e-3f) << "up turned to the nearest";
  EXPECT_FLOAT_EQ(gun->GetRotationClosest(0, 1), 33) << "a chance of 0 never aims";
  // With both arguments 0 the angle is a random whole degree. Several draws are taken because a
  // single one could meet the bounds by luck.
  for (int i = 0; i < 20; ++i) {
    float angle = gun->GetRotationClosest(0, 0);
    EXPECT_EQ(angle, std::floor(angle));
    EXPECT_GE(angle, 0);
    EXPECT_LT(angle, 360);
  }

  Standing(1004, {0, 0, 0});  // on the hero: no heading
  Settle();
  // The nearest enemy has no direction from the hero, so the facing is used even though the second
  // argument is 0, which otherwise gives a random angle.
  EXPECT_FLOAT_EQ(gun->GetRotationClosest(100, 0), 33);
  global->gameMode = data::GameMode::Lobby;
  EXPECT_FLOAT_EQ(gun->GetRotationClosest(0, 1), 0) << "the lobby has no facing";
  global->gameMode = data::GameMode::Battle;
}

TEST_F(WeaponTest, NearbyTargetsAreTheNearestOrADrawWithoutRepeats) {
  StartWithHero();
  std::vector<engine::Transform*> near;
  for (float x : {3.0f, 1.0f, 2.0f}) near.push_back(Standing(1004, {x, 0, 0})->GetBehaviour()->transform());
  Standing(1004, {40, 0, 0});  // off screen
  Settle();
  auto targets = [](float num, bool random) { return ActiveSkillBase::GetNearbyTarget({0, 0, 0}, num, random); };
  // The enemies were spawned at x = 3, 1, 2, so the expected order, nearest first, is the second
  // and then the third. Spawn order would give a different list.
  EXPECT_EQ(targets(2, false), (std::vector<engine::Transform*>{near[1], near[2]}));
  EXPECT_EQ(targets(2.5f, false).size(), 3u) << "a fraction counts as one more";
  EXPECT_EQ(targets(9, false).size(), 3u);
  for (float num : {1.0f, 2.0f, 2.5f, 9.0f}) {
    std::vector<engine::Transform*> drawn = targets(num, true);
    EXPECT_EQ(drawn.size(), std::min<std::size_t>(3, static_cast<std::size_t>(std::ceil(num)))) << num;
    // std::unique removes only adjacent duplicates, so the pointers must be sorted first for a
    // repeat to show up.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end()) << "no enemy twice";
  }
}

TEST_F(WeaponTest, ARandomScreenPointDrawsDownwardsByTheBordersThirdValue) {
  tables().Consts[0].Border = {0, 0, 5, 0};
  StartWithHero();
  for (int i = 0; i < 10; ++i) {
    // The start is y = 1 and the third border value is 5, so a draw can reach down to 1 - 5 = -4.
    // The zero border values leave x unmoved.
    Vector3 p = ActiveSkillBase::GetRandomPositionOnScreen({0, 1, 0});
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_LE(p.y, 1);
    EXPECT_GE(p.y, -4);
  }
  battle::BattleScreens::BoundaryDetection = [](Vector3) { return true; };
  // With every candidate reported as outside the screen, the search has to give up and return the
  // start point instead of looping on.
  EXPECT_EQ(ActiveSkillBase::GetRandomPositionOnScreen({2, 1, 0}), Vector3(2, 1, 0)) << "none on screen";
}

}  // namespace weapontest
