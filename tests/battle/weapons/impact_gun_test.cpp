#include "battle/weapons/weapons2/impact_gun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/level/battle_tools.h"
#include "tests/battle/weapons/weapons2_world.h"

namespace impactguntest {

using battle::EquipmentImpactGun;
using engine::Vector3;

constexpr int32_t kImpact = 10051;
constexpr int32_t kEvolvedImpact = 10052;
constexpr int32_t kGolem = 1006;  // hp 60

class ImpactGunTest : public vesk_test::Weapons2World {
 protected:
  std::vector<float> Rotations(const std::string& pool) {
    std::vector<float> r;
    for (engine::GameObject* g : Out(pool)) r.push_back(std::round(Rotation(g)));
    std::sort(r.begin(), r.end());
    return r;
  }
};

TEST_F(ImpactGunTest, TheFanSpreadsTenDegreesEitherSideOfTheNearestEnemy) {
  // An enemy straight left: the rotation that turns up towards it is 90.
  Standing(kGolem, {-4, 0, 0});
  Standing(kGolem, {-5, 6, 0});  // farther: not aimed at
  Settle();
  struct Case {
    int count;
    std::vector<float> rotations;
  };
  const std::vector<Case> cases = {{3, {80, 90, 100}}, {4, {70, 80, 90, 100}}};
  auto* gun = Give<EquipmentImpactGun>(kImpact);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Row(kImpact, 1).projectileNum = c.count;
    gun->CreatAmmo();
    EXPECT_EQ(Rotations("ImpactGunAmmo"), c.rotations);
    for (engine::GameObject* g : Out("ImpactGunAmmo")) framework::ObjectPool::Push(g);
  }
}

TEST_F(ImpactGunTest, ALancePiercesEveryEnemyInItsWayOnceAndEndsWithItsDuration) {
  auto* near = Standing(kGolem, {-2, 0, 0});
  auto* far = Standing(kGolem, {-4.5f, 0, 0});
  Settle();
  auto* gun = Give<EquipmentImpactGun>(kImpact);
  RunUntil([&] { return sounds["骑枪"] == 1; }, 3);
  EXPECT_NEAR(gun->cd, 2.5f, 1e-4f) << "the cooldown starts with the volley";
  EXPECT_EQ(Count("ImpactGunAmmo"), 1u);
  Run(0.38);
  EXPECT_FLOAT_EQ(near->_hp, 60 - 15);
  EXPECT_FLOAT_EQ(far->_hp, 60 - 15) << "the lance flew on through the first";
  Run(0.05);
  EXPECT_EQ(Count("ImpactGunAmmo"), 0u) << "gone after its 0.4 s";

  // A long life outlasts the screen: only the life time ends a lance.
  Row(kImpact, 1).duration = 5;
  gun->CreatAmmo();
  Run(1.5);
  ASSERT_EQ(Count("ImpactGunAmmo"), 1u);
  EXPECT_TRUE(battle::BoundaryDetection(Out("ImpactGunAmmo").front()->transform()->position()));

  // With no life it goes at its first frame (the same object again, whose logic runs
  // every frame).
  framework::ObjectPool::Push(Out("ImpactGunAmmo").front());
  Row(kImpact, 1).duration = 0;
  gun->CreatAmmo();
  EXPECT_EQ(Count("ImpactGunAmmo"), 1u);
  Step();
  EXPECT_EQ(Count("ImpactGunAmmo"), 0u);
}

TEST_F(ImpactGunTest, TheEvolvedVolleyLeavesAboveTheHeroHealsItAndLastsUntilOffScreen) {
  auto* gun = Give<EquipmentImpactGun>(kEvolvedImpact);
  gun->cd = 1e6f;
  hero->_hp = hero->_maxHp / 2;
  const float before = hero->_hp;
  gun->CreatAmmo();  // no enemy: along the hero's facing, up
  ASSERT_EQ(Count("ImpactGunAmmo"), 0u);
  ASSERT_EQ(Count("ImpactGunAdvancedAmmo"), 1u);
  engine::GameObject* lance = Out("ImpactGunAdvancedAmmo").front();
  EXPECT_NEAR(lance->transform()->position().y, 1, 1e-4f);
  EXPECT_FLOAT_EQ(hero->_hp, before + 30 * 0.05f) << "the damage x its first special property, with no hit";
  EXPECT_EQ(gun->state, battle::ActiveSkillBase::StateEnum::冷却);

  const double gone = RunUntil([&] { return Count("ImpactGunAdvancedAmmo") == 0; }, 3);
  // From y = 1 at 15 units a second, the top edge (9.6) is passed after 0.57 s.
  EXPECT_NEAR(gone, (9.6 - 1) / 15, 0.05) << "no life time: the screen's edge ends it";

  Row(kEvolvedImpact, 1).specialProperties = {0};
  const float now = hero->_hp;
  gun->CreatAmmo();
  EXPECT_FLOAT_EQ(hero->_hp, now) << "a heal of 0 changes nothing";
}

}  // namespace impactguntest
