/*
 * Checks a bow whose arrows hit one enemy and may freeze it, and whose evolved arrows also release
 * a cone that hits the enemies behind. Volley tests let the weapon fire and count its shots by
 * their sound; the hit tests launch single arrows with Arrow while the weapon's own cooldown is
 * held far off. Freezing is observed through ice objects attached to the enemy's transform, which
 * IceOn counts. Enemies must be placed and settled before an arrow is launched at them. The last
 * test calls the cone's geometry check directly.
 */
#include "battle/weapons/weapons2/frost_arrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/weapons/weapons2/weapon_spawn.h"
#include "tests/battle/weapons/weapons2_world.h"

namespace frostarrowtest {

using battle::ActiveSkillBase;
using battle::EquipmentFrostArrow;
using battle::FrostArrowAdvancedAmmoRef;
using engine::Vector3;

constexpr int32_t kBow = 10041;
constexpr int32_t kEvolvedBow = 10042;
constexpr int32_t kZombie = 1001;  // hp 10
constexpr int32_t kGolem = 1006;   // hp 60

class FrostArrowTest : public vesk_test::Weapons2World {
 protected:
  // An arrow of the weapon at `from`, turned `rotation` degrees; the weapon itself
  // is held so that it fires nothing of its own.
  engine::GameObject* Arrow(ActiveSkillBase* bow, Vector3 from, float rotation = 0) {
    bow->cd = 1e6f;
    engine::GameObject* g = framework::ObjectPool::Pop(bow->resourcesData->prefabs[0], from,
                                                       engine::QuaternionEuler(0, 0, rotation), loadout->ammoObj());
    battle::ArmAmmo(g, bow, 0);
    return g;
  }
  // The ice pictures now on `enemy`.
  static int IceOn(battle::EnemyEntity* enemy) {
    int n = 0;
    // Ice belongs to an enemy by being parented to its transform, so ice on other enemies is out
    // of the pool but not counted here.
    for (engine::GameObject* ice : Out("冰冻")) n += ice->transform()->parent() == enemy->GetBehaviour()->transform();
    return n;
  }
};

TEST_F(FrostArrowTest, AVolleyLeavesATenthOfASecondApartAndTheCooldownRestartsATenthAfterTheLast) {
  Row(kBow, 1).projectileNum = 5;
  auto* bow = Give<EquipmentFrostArrow>(kBow);
  const double dt = 0.005;
  double t = 0, attackAt = -1, overAt = -1;
  std::vector<double> shots;
  // Cooldown 1.8 s plus a volley of 5 x 0.1 s ends at about 2.3 s, so the limit leaves 0.3 s to
  // spare.
  while (t < 2.6 && overAt < 0) {
    Step(1, dt);
    t += dt;
    // Must come before the sound check: a first shot heard in the same frame is then timed against
    // this frame and gives 0, not against the initial -1.
    if (attackAt < 0 && bow->state == ActiveSkillBase::StateEnum::攻击) attackAt = t;
    while (static_cast<int>(shots.size()) < sounds["冰霜箭"]) shots.push_back(t - attackAt);
    if (attackAt >= 0 && bow->state == ActiveSkillBase::StateEnum::冷却) overAt = t - attackAt;
  }
  ASSERT_NEAR(attackAt, 1.8, 0.01) << "the first cooldown";
  ASSERT_EQ(shots.size(), 5u);
  for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], 0.1 * static_cast<double>(i), 0.011) << i;
  EXPECT_NEAR(overAt, 0.5, 0.011);
  // The cooldown is full again when the volley is over, so the time spent firing is not taken off
  // it.
  EXPECT_NEAR(bow->cd, bow->GetCD(), 0.011);
}

TEST_F(FrostArrowTest, TheLoadoutsResetCancelsTheRestOfAVolley) {
  Row(kBow, 1).projectileNum = 5;
  Give<EquipmentFrostArrow>(kBow);
  RunUntil([&] { return sounds["冰霜箭"] >= 2; }, 2.5);
  loadout->ResetSkill();
  // The three shots left would have come within about 0.3 s, so a second of silence shows that
  // they were cancelled.
  Run(1);
  EXPECT_EQ(sounds["冰霜箭"], 2);
}

TEST_F(FrostArrowTest, AnArrowHitsTheFirstEnemyAndMayFreezeIt) {
  // A copy of the table row, so that the shared definition of this enemy stays freezable.
  data::Table::MonsterDefine unfreezable = *config().GetMonsterByid(kZombie);
  unfreezable.allowFreeze = false;
  struct Case {
    const char* name;
    float probability;
    bool freezable;
    bool frozen;
  };
  const std::vector<Case> cases = {
      {"a sure freeze puts the ice on the enemy for the duration", 1, true, true},
      {"a chance of 0 never freezes", 0, true, false},
      {"a row that cannot be frozen still takes the hit", 1, false, false},
  };
  auto* bow = Give<EquipmentFrostArrow>(kBow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written to the row while the bow is already held: the chance takes effect for the next arrow
    // without giving the weapon anew.
    Row(kBow, 1).probability = c.probability;
    battle::EnemyEntity* zombie = c.freezable ? Standing(kZombie, {0, 3, 0}) : Standing(unfreezable, {0, 3, 0});
    Settle();
    Arrow(bow, {0, 0, 0});
    Run(0.4);
    EXPECT_FLOAT_EQ(zombie->_hp, 10 - 9) << "the weapon's damage";
    EXPECT_EQ(Count("FrostArrowAmmo"), 0u) << "the arrow is gone";
    EXPECT_EQ(zombie->frozenTime > 0, c.frozen);
    EXPECT_EQ(IceOn(zombie), c.frozen ? 1 : 0);
    Run(2.0);
    EXPECT_EQ(Count("冰冻"), 0u) << "the ice lasts the duration (2 s)";
    // Clears the spot, or the next case's arrow would meet this enemy as well.
    framework::ObjectPool::Push(Body(zombie));
  }
}

TEST_F(FrostArrowTest, TwoEnemiesTouchingOneArrowInOneFrameTakeOneHit) {
  auto* bow = Give<EquipmentFrostArrow>(kBow);
  Row(kBow, 1).probability = 0;
  battle::EnemyEntity* left = Standing(kZombie, {-0.2f, 3, 0});
  battle::EnemyEntity* right = Standing(kZombie, {0.2f, 3, 0});
  Settle();
  Arrow(bow, {0, 0, 0});
  Run(0.4);
  // Only the sum is checked, because which of the two takes the hit is left open: 20 - 9 = 11
  // either way.
  EXPECT_FLOAT_EQ(left->_hp + right->_hp, 20 - 9);
}

TEST_F(FrostArrowTest, TheIceNeverOutlivesItsEnemyNorTouchesALaterIce) {
  auto* bow = Give<EquipmentFrostArrow>(kBow);
  Row(kBow, 1).probability = 1;
  battle::EnemyEntity* zombie = Standing(kZombie, {0, 3, 0});
  Settle();
  Arrow(bow, {0, 0, 0});
  Run(0.4);
  ASSERT_EQ(IceOn(zombie), 1);
  engine::GameObject* ice = Out("冰冻").front();

  // The enemy goes back to its pool (as its death does): the ice goes with it to its own.
  framework::ObjectPool::Push(Body(zombie));
  EXPECT_EQ(Count("冰冻"), 0u);
  EXPECT_NE(ice->transform()->parent(), zombie->GetBehaviour()->transform());

  // The same enemy object comes back bare; a new freeze reuses the ice object, and
  // the first freeze's delayed return does not take it early.
  battle::EnemyEntity* again = Standing(kZombie, {0, 3, 0});
  Settle();
  EXPECT_EQ(IceOn(again), 0);
  Run(1.0);
  Arrow(bow, {0, 0, 0});
  Run(0.4);
  ASSERT_EQ(IceOn(again), 1);
  EXPECT_EQ(Out("冰冻").front(), ice);
  // Counted from the first arrow, this reaches at least 2.8 s. The first freeze would have ended
  // by 2.4 s, and the second, started after 1.4 s, lasts until at least 3.4 s.
  Run(1.0);
  EXPECT_EQ(IceOn(again), 1) << "past the first freeze's end, within the second's";
  Run(1.0);
  EXPECT_EQ(IceOn(again), 0);
}

TEST_F(FrostArrowTest, TheEvolvedArrowsConeHitsTheEnemiesBehindTheFirstOnce) {
  Row(kEvolvedBow, 1).probability = 0;
  Row(kEvolvedBow, 1).attackRange = 0.5f;
  auto* bow = Give<EquipmentFrostArrow>(kEvolvedBow);
  // All three have 60 health and survive 18 damage, so a second hit would show as 24. Seen from
  // the first enemy, the one behind is about 7 degrees off the arrow's line and the one aside
  // about 63.
  battle::EnemyEntity* first = Standing(kGolem, {0, 3, 0});
  battle::EnemyEntity* behind = Standing(kGolem, {0.5f, 7, 0});
  battle::EnemyEntity* aside = Standing(kGolem, {3, 4.5f, 0});
  Settle();
  Arrow(bow, {0, 0, 0});
  RunUntil([&] { return first->_hp < 60; }, 1);
  EXPECT_FLOAT_EQ(first->_hp, 60 - 18) << "hit by the arrow, not again by its cone";
  // Read in the frame in which the arrow hit, so the cone must strike at once and not after a
  // delay.
  EXPECT_FLOAT_EQ(behind->_hp, 60 - 18);
  EXPECT_FLOAT_EQ(aside->_hp, 60) << "outside the cone's 22.5 degrees";
  EXPECT_EQ(sounds["寒冰射击锥形爆炸"], 1);
  ASSERT_EQ(Count("FrostArrowBlast"), 1u);
  engine::GameObject* blast = Out("FrostArrowBlast").front();
  EXPECT_FLOAT_EQ(blast->transform()->localScale().x, 1.5f) << "the attack range";
  EXPECT_NEAR(Rotation(blast), 0, 1e-3f) << "turned as the arrow was";
  Run(1.05);
  EXPECT_EQ(Count("FrostArrowBlast"), 0u);
}

TEST_F(FrostArrowTest, LuckHelpsTheFirstEnemysFreezeButNotTheCones) {
  Row(kEvolvedBow, 1).probability = 0.001f;
  auto* bow = Give<EquipmentFrostArrow>(kEvolvedBow);
  hero->roleCombineData.luck = 999;  // luck factor 1000: the first roll passes for any draw below 1
  battle::EnemyEntity* first = Standing(kGolem, {0, 3, 0});
  battle::EnemyEntity* behind = Standing(kGolem, {0, 6, 0});
  Settle();
  Arrow(bow, {0, 0, 0});
  RunUntil([&] { return first->_hp < 60; }, 1);
  // Confirms that the cone reached this enemy, so the lack of ice below comes from its failed roll
  // at the plain 0.001 and not from a miss.
  ASSERT_LT(behind->_hp, 60);
  EXPECT_EQ(IceOn(first), 1);
  EXPECT_EQ(IceOn(behind), 0);
}

TEST_F(FrostArrowTest, TheConeReachesLessThanTenUnitsAndHalfItsAngleEachSide) {
  engine::GameObject* probe = engine::GameObject::Create("probe");
  // Half of the 45 degree cone, in radians. At a height of 5 its edge lies at x = 2.07; the cases
  // 0.01 rad to either side test x = 2.01 as inside and 2.13 as outside.
  const float half = 22.5f * 0.017453292f;
  struct Case {
    Vector3 at;
    bool inside;
  };
  // The reach is exclusive, so 9.9 is inside and 10 is not. A target exactly at the apex has no
  // direction and counts as outside.
  const std::vector<Case> cases = {
      {{0, 5, 0}, true},
      {{0, 9.9f, 0}, true},
      {{0, 10, 0}, false},
      {{5 * std::tan(half - 0.01f), 5, 0}, true},
      {{5 * std::tan(half + 0.01f), 5, 0}, false},
      {{-5 * std::tan(half - 0.01f), 5, 0}, true},
      {{0, -5, 0}, false},
      {{0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    probe->transform()->SetPosition(c.at);
    EXPECT_EQ(FrostArrowAdvancedAmmoRef::UmbrellaAttact({0, 0, 0}, {0, 1, 0}, probe->transform(), 45, 10), c.inside)
        << c.at.x << ", " << c.at.y;
  }
  // Turned to the right, the cone looks right.
  probe->transform()->SetPosition({5, 0.5f, 0});
  // The target is about 6 degrees off the rightward axis, but would be about 84 degrees off an
  // upward one.
  EXPECT_TRUE(FrostArrowAdvancedAmmoRef::UmbrellaAttact({0, 0, 0}, {1, 0, 0}, probe->transform(), 45, 10));
}

}  // namespace frostarrowtest
