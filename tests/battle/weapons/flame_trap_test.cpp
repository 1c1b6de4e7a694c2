/*
 * Checks a weapon that drops meteors, each of which explodes and leaves a burning field, in both
 * its plain and its evolved form. Some tests let the weapon attack and time its launches with
 * Watch; others call CreatAmmo for a single meteor, or use Field to lay a burning field without
 * any meteor. Frame lengths are chosen per test so that thresholds such as the 0.5 s between burns
 * fall on a known frame. Values written to the weapon's table row set up the cases.
 */
#include "battle/weapons/weapons2/flame_trap.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons2/weapon_spawn.h"
#include "tests/battle/weapons/weapons2_world.h"

namespace flametraptest {

using battle::ActiveSkillBase;
using battle::EquipmentFlameTrap;
using battle::FlameTrapAmmoFrontRockRef;
using engine::Vector3;

constexpr int32_t kTrap = 10031;
constexpr int32_t kEvolvedTrap = 10032;
constexpr int32_t kDelayPassive = 7;  // the trap's evolution partner
constexpr int32_t kGolem = 1006;      // hp 60, radius 0.4

class FlameTrapTest : public vesk_test::Weapons2World {
 protected:
  // A fire field of the weapon at `at`, scaled as a meteor of the weapon leaves it;
  // its logic runs from the next frame on.
  engine::GameObject* Field(ActiveSkillBase* trap, Vector3 at) {
    // Holds the weapon back, so that no meteor of its own adds a second field to the test.
    trap->cd = 1e6f;
    engine::GameObject* g = battle::PopPooled(trap->resourcesData->prefabs[1], at, loadout->ammoObj());
    battle::ArmAmmo(g, trap, 0);
    float r = trap->GetAttackRange();
    g->transform()->SetLocalScale({r, r, r});
    Settle();
    return g;
  }
  // Seconds from the attack's start at which meteors were launched, and at which
  // the cooldown started again.
  struct Schedule {
    std::vector<double> launches;
    double over = -1;
  };
  // Steps 0.01 s frames until the cooldown restarts or `seconds` have passed. Launches are read
  // from the number of meteors out, so none may be out at the start, and none may return before
  // the watch ends. That holds for three meteors: the first goes 1.6 s after its launch, the watch
  // ends at about 1.5 s. If the cooldown never restarts, `over` stays -1.
  Schedule Watch(ActiveSkillBase* trap, double seconds) {
    Schedule s;
    const double dt = 0.01;
    double t = 0, start = -1;
    std::size_t seen = 0;
    while (t < seconds && s.over < 0) {
      Step(1, dt);
      t += dt;
      // The attack began somewhere within the frame just stepped, so its start is put at the
      // frame's beginning. A meteor launched in that same frame is thus recorded at 0.01, not 0.
      if (start < 0 && trap->state == ActiveSkillBase::StateEnum::攻击) start = t - dt;
      for (std::size_t n = Count("FlameTrapMeteor"); seen < n; ++seen) s.launches.push_back(t - start);
      if (start >= 0 && trap->state == ActiveSkillBase::StateEnum::冷却) s.over = t - start;
    }
    return s;
  }
};

TEST_F(FlameTrapTest, MeteorsFallHalfASecondApartAndTheCooldownRestartsHalfASecondAfterTheLast) {
  struct Case {
    int count;
    std::vector<double> launches;
    double over;
  };
  // Three meteors are launched 0.5 s apart and the cooldown follows 0.5 s after the last, 3 x 0.5
  // s plus the 0.01 s of the first frame. With none, the cooldown is seen one frame after the
  // attack at the earliest, at 0.02, which the tolerance of one frame admits.
  const std::vector<Case> cases = {{0, {}, 0.01}, {3, {0.01, 0.51, 1.01}, 1.51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    loadout->ResetSkill();
    Row(kTrap, 1).projectileNum = c.count;
    Row(kTrap, 1).cd = 0.2f;
    auto* trap = Give<EquipmentFlameTrap>(kTrap);
    Schedule s = Watch(trap, 3);
    ASSERT_EQ(s.launches.size(), c.launches.size());
    for (std::size_t i = 0; i < s.launches.size(); ++i) EXPECT_NEAR(s.launches[i], c.launches[i], 0.0101) << i;
    EXPECT_NEAR(s.over, c.over, 0.0101);
    Run(2);
  }
}

TEST_F(FlameTrapTest, AMeteorFallsExplodesLeavesItsFieldOnceAndGoesAfterASecond) {
  auto* trap = Give<EquipmentFlameTrap>(kTrap);  // fall time 0.6 s
  trap->cd = 1e6f;
  trap->CreatAmmo();
  ASSERT_EQ(Count("FlameTrapMeteor"), 1u);
  engine::GameObject* g = Out("FlameTrapMeteor").front();
  auto* meteor = g->GetComponent<FlameTrapAmmoFrontRockRef>();
  EXPECT_TRUE(!battle::BoundaryDetection(g->transform()->position())) << "on screen";
  EXPECT_FLOAT_EQ(g->transform()->localScale().x, trap->GetAttackRange());
  const Vector3 ballStart = meteor->qiu->transform()->position();
  EXPECT_GT(ballStart.y, g->transform()->position().y + 10) << "from above";
  EXPECT_GT(ballStart.x, 12) << "from the right of the hero";

  const double dt = 0.01;
  Step(30, dt);  // halfway down
  // After 0.3 s of the 0.6 s fall the ring has half its full scale and the ball has half its
  // starting offset left, so both change linearly with time.
  EXPECT_NEAR(meteor->quan->transform()->localScale().x, 0.5f, 0.02f);
  const Vector3 origin = meteor->logic->origin;
  EXPECT_NEAR(meteor->qiu->transform()->localPosition().x, origin.x * 0.5f, std::abs(origin.x) * 0.02f + 1e-3f);
  EXPECT_FALSE(meteor->boom->activeSelf());

  const double fielded = RunUntil([&] { return Count("FlameTrapAmmo") > 0; }, 1, dt);
  // The 0.3 s already stepped are added back, since RunUntil counts from its own start. The
  // tolerance is two frames of 0.01 s.
  EXPECT_NEAR(0.3 + fielded, 0.6 + 0.2, 0.0201) << "0.2 s after the impact";
  EXPECT_TRUE(meteor->boom->activeSelf());
  EXPECT_FALSE(meteor->quan->activeSelf());
  EXPECT_FALSE(meteor->qiu->activeSelf());
  EXPECT_EQ(sounds["火焰陷阱爆炸"], 1);
  engine::GameObject* field = Out("FlameTrapAmmo").front();
  EXPECT_EQ(field->transform()->position(), g->transform()->position());
  EXPECT_EQ(field->transform()->localScale(), g->transform()->localScale());

  const double gone = RunUntil([&] { return Count("FlameTrapMeteor") == 0; }, 1, dt);
  EXPECT_NEAR(0.3 + fielded + gone, 0.6 + 1.0, 0.0201);
  EXPECT_EQ(Count("FlameTrapAmmo"), 1u) << "made once; it outlives its meteor";
  EXPECT_EQ(sounds["火焰陷阱爆炸"], 1);
}

TEST_F(FlameTrapTest, AFieldBurnsWhatIsInsideTwiceASecondWithoutPushingIt) {
  auto* trap = Give<EquipmentFlameTrap>(kTrap);  // 5 damage, 3 s, range 1.3
  auto* inside = Standing(kGolem, {0.5f, 4, 0});
  auto* outside = Standing(kGolem, {2.2f, 4, 0});  // beyond 1.0 x 1.3 + its radius
  Settle();
  Field(trap, {0, 4, 0});
  const double dt = 0.07;  // a burn every 8 frames: 0.56 s
  Step(7, dt);
  EXPECT_FLOAT_EQ(inside->_hp, 60) << "the first burn comes after 0.5 s";
  Step(1, dt);
  EXPECT_FLOAT_EQ(inside->_hp, 60 - 5);
  // Frame 43 in all, 3.01 s, just past the field's life. Burns fell on frames 8, 16, 24, 32 and
  // 40, which makes five.
  Step(35, dt);
  EXPECT_FLOAT_EQ(inside->_hp, 60 - 5 * 5);
  EXPECT_FLOAT_EQ(outside->_hp, 60);
  EXPECT_NEAR(inside->transform->position().x, 0.5f, 1e-4f) << "no knockback";
  EXPECT_EQ(Count("FlameTrapAmmo"), 0u) << "back after its 3 s";
}

TEST_F(FlameTrapTest, TheBurnCountdownRestartsAfterEachBurnAndAShortFieldNeverBurns) {
  auto* trap = Give<EquipmentFlameTrap>(kTrap);
  auto* golem = Standing(kGolem, {0, 4, 0});
  Settle();
  // Frames of 0.3 s: 0.5 s is passed every second frame, and what a frame overshoots
  // is not carried over (carried over, the fifth burn would come at the 9th frame).
  Field(trap, {0, 4, 0});
  // Burns come at frames 2, 4, 6 and 8. Nine frames are 2.7 s, so the field is still out and has
  // to be pushed back by hand before the next one is laid.
  Step(9, 0.3);
  EXPECT_FLOAT_EQ(golem->_hp, 60 - 4 * 5);
  for (engine::GameObject* g : Out("FlameTrapAmmo")) framework::ObjectPool::Push(g);

  // A life of 0.4 s ends before the first burn is due at 0.5 s, so the enemy keeps the health the
  // first field left it.
  Row(kTrap, 1).duration = 0.4f;
  Field(trap, {0, 4, 0});
  Run(1);
  EXPECT_FLOAT_EQ(golem->_hp, 60 - 4 * 5);
  EXPECT_EQ(Count("FlameTrapAmmo"), 0u);
}

TEST_F(FlameTrapTest, TheEvolvedFieldGrowsButItsBurningRadiusStays) {
  Row(kEvolvedTrap, 1).specialProperties = {0.6f, 2};
  auto* trap = Give<EquipmentFlameTrap>(kEvolvedTrap);  // 10 damage, range 1.3
  auto* inside = Standing(kGolem, {0.5f, 4, 0});
  auto* outside = Standing(kGolem, {2.2f, 4, 0});
  Settle();
  engine::GameObject* field = Field(trap, {0, 4, 0});
  // Stops short of 3 s so that the field can still be measured. Five burns fit, at about 0.5 s
  // intervals, and a growth of 2 per second takes the scale from 1.3 to 7.1.
  Run(2.9);
  EXPECT_NEAR(field->transform()->localScale().x, 1.3f + 2 * 2.9f, 0.05f);
  EXPECT_FLOAT_EQ(inside->_hp, 60 - 10 * 5);
  EXPECT_FLOAT_EQ(outside->_hp, 60) << "well inside the picture, outside the burn";

  // The evolved weapon's meteors leave the evolved field.
  trap->CreatAmmo();
  Run(1);
  EXPECT_EQ(Count("FlameTrapAdvancedAmmo"), 1u);
  EXPECT_EQ(Count("FlameTrapAmmo"), 0u);
}

TEST_F(FlameTrapTest, AConsumedTrapFinishesItsAttackUntilTheLoadoutIsReset) {
  auto* trap = Give<EquipmentFlameTrap>(kTrap, 5);  // 3 meteors, evolves with passive 7
  loadout->AddGeneralSkill(kDelayPassive);
  RunUntil([&] { return Count("FlameTrapMeteor") == 1; }, 5, 0.01);
  ASSERT_NE(loadout->Advanced(), nullptr);
  ASSERT_EQ(loadout->activeSkillConsumeList.back().get(), trap);
  // The second meteor is due 0.5 s after the first and the third at 1.0 s. The reset falls between
  // them, and the 0.6 s that follow run past the third's time but not past the 1.6 s after which
  // the first meteor would go.
  Run(0.55, 0.01);
  EXPECT_EQ(Count("FlameTrapMeteor"), 2u) << "the attack under way goes on";
  loadout->ResetSkill();
  Run(0.6, 0.01);
  EXPECT_EQ(Count("FlameTrapMeteor"), 2u) << "the third never falls";
  EXPECT_EQ(trap->state, ActiveSkillBase::StateEnum::攻击) << "nor does its cooldown restart";
}

}  // namespace flametraptest
