/*
 * Runs the orbiting-ball weapon, normal and evolved, in a simulated battle and checks where its
 * balls stand, when they come and go, how fast they turn and whom they hit. A test edits the
 * weapon's data row first, then gives the weapon to the hero and steps time, so that the weapon
 * starts with the changed values. Balls are observed through the weapon's item list, through
 * counts of live objects by name, or through the health an enemy has lost.
 */
#include "battle/weapons/weapons2/magic_ball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/store/data_base.h"
#include "tests/battle/weapons/weapons2_world.h"

namespace magicballtest {

using battle::EquipmentMagicBall;
using battle::EquipmentMagicBallAdvanced;
using engine::Vector3;

constexpr int32_t kBall = 10061;
constexpr int32_t kEvolvedBall = 10062;
constexpr int32_t kRangePassive = 6;  // the ball's evolution partner
constexpr int32_t kGolem = 1006;      // hp 60

class MagicBallTest : public vesk_test::Weapons2World {
 protected:
  // The angle (degrees clockwise from up, in [0, 360)) of a ball round the orbit's
  // centre one unit above the hero.
  float Angle(engine::GameObject* ball) const {
    Vector3 d = ball->transform()->position() - hero->transform->position() - Vector3(0, 1, 0);
    // With x passed before y, zero points up and angles grow clockwise: an offset of (2, 0) gives
    // 90.
    float a = static_cast<float>(std::atan2(d.x, d.y) * 57.29578);
    // The small tolerance keeps a ball at the top, whose x may be a hair below zero, near 0
    // instead of near 360, which the comparison with 0 would reject.
    return a < -0.001f ? a + 360 : a;
  }
};

TEST_F(MagicBallTest, TheBallsStandEvenlyInWholeDegreesRoundAPointAboveTheHero) {
  Row(kEvolvedBall, 1).attackRange = 1;  // radius 2
  // A still orbit leaves each ball at its starting angle when it is measured.
  Row(kEvolvedBall, 1).projectileSpeed = 0;
  struct Case {
    int count;
    std::vector<Vector3> offsets;  // from the hero, for the first three
    float step;
  };
  // At 120 degrees on radius 2 a ball is √3 to the side and 1 below the centre; the centre is 1
  // above the hero, so its y offset is 0.
  const float s = std::sqrt(3.0f);
  // 360 / 7 is 51.43, cut to 51, so the seventh ball stands at 306 and the gap back to the first
  // is wider than the others.
  const std::vector<Case> cases = {{3, {{0, 3, 0}, {s, 0, 0}, {-s, 0, 0}}, 120}, {7, {}, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    loadout->ResetSkill();
    Row(kEvolvedBall, 1).projectileNum = c.count;
    auto* orb = Give<EquipmentMagicBallAdvanced>(kEvolvedBall);
    Step();
    ASSERT_EQ(orb->itemList.size(), static_cast<std::size_t>(c.count));
    for (std::size_t i = 0; i < orb->itemList.size(); ++i) {
      engine::GameObject* ball = orb->itemList[i]->gameObject();
      EXPECT_NEAR(Angle(ball), c.step * static_cast<float>(i), 1e-3f) << i;
      if (i < c.offsets.size()) {
        Vector3 off = ball->transform()->position() - hero->transform->position();
        EXPECT_NEAR(off.x, c.offsets[i].x, 1e-4f);
        EXPECT_NEAR(off.y, c.offsets[i].y, 1e-4f);
      }
    }
  }
}

TEST_F(MagicBallTest, TheBallsComeAfterThreeSecondsStayTheDurationAndRest) {
  Row(kBall, 1).duration = 5;
  Row(kBall, 1).specialProperties = {2};
  auto* orb = Give<EquipmentMagicBall>(kBall);  // two balls
  const double dt = 0.01;
  const double out = RunUntil([&] { return Count("MagicBallAmmo") == 2; }, 4, dt);
  // The tolerance is one 0.01 s step plus a little for rounding.
  EXPECT_NEAR(out, 3, 0.011);
  const double rest = RunUntil([&] { return Count("MagicBallAmmo") == 0; }, 6, dt);
  EXPECT_NEAR(rest, 5, 0.011);
  EXPECT_TRUE(orb->itemList.empty());
  // The rest of 2 s is the row's special property; the initial 3 s wait does not come again.
  const double back = RunUntil([&] { return Count("MagicBallAmmo") == 2; }, 3, dt);
  EXPECT_NEAR(back, 2, 0.011);

  // A cooldown bonus lengthens the stay by rest x bonus.
  loadout->allBouns.cdBonus = 0.5f;
  // The stay under way is run out first, so that the one measured below begins with the bonus
  // already set.
  RunUntil([&] { return Count("MagicBallAmmo") == 0; }, 6, dt);
  RunUntil([&] { return Count("MagicBallAmmo") == 2; }, 3, dt);
  EXPECT_NEAR(RunUntil([&] { return Count("MagicBallAmmo") == 0; }, 7, dt), 5 + 2 * 0.5, 0.011);
}

TEST_F(MagicBallTest, WithoutARestTheBallsOfTheLastCycleGoBeforeTheNextCome) {
  Row(kBall, 1).duration = 1;
  Row(kBall, 1).specialProperties = {0};
  Give<EquipmentMagicBall>(kBall);
  Run(3.1);
  ASSERT_EQ(Count("MagicBallAmmo"), 2u);
  // At 5.6 s in, several one-second cycles have begun; balls left over from any of them would
  // raise the count above two.
  Run(2.5);
  EXPECT_EQ(Count("MagicBallAmmo"), 2u);
}

TEST_F(MagicBallTest, HeroElevenTurnsTheNormalOrbitFasterButNotTheEvolvedOne) {
  data::DataBase::CurrentData().roleInfo.player.roleID = 11;
  hero->roleCombineData.attributeValue = {0.5f};
  auto* orb = Give<EquipmentMagicBall>(kBall);  // 180 degrees a second
  auto* evolved = Give<EquipmentMagicBallAdvanced>(kEvolvedBall);
  // Just past the normal ball's initial wait of 3 s, so both weapons have balls turning.
  Run(3.02);
  ASSERT_FALSE(orb->itemList.empty());
  const float a0 = orb->lastAngle, e0 = evolved->lastAngle;
  Run(0.5);
  // The angle falls as the balls turn, and adding 360 before the remainder covers a wrap through
  // zero. In half a second the normal orbit covers 135 degrees, the evolved one 90.
  EXPECT_NEAR(std::fmod(a0 - orb->lastAngle + 360, 360.0f), 180 * 1.5f * 0.5f, 0.5f);
  EXPECT_NEAR(std::fmod(e0 - evolved->lastAngle + 360, 360.0f), 180 * 0.5f, 0.5f);
}

TEST_F(MagicBallTest, AnEnemyIsHitEachTimeABallEntersIt) {
  Row(kEvolvedBall, 1).attackRange = 1;  // radius 2: the orbit's top is 3 above the hero
  auto* golem = Standing(kGolem, {0, 3, 0});
  Settle();
  Give<EquipmentMagicBallAdvanced>(kEvolvedBall);  // two balls, 180 degrees a second, 14 damage
  // The first ball starts on it; then each ball passes it once a turn of 2 s.
  Run(0.5);
  EXPECT_FLOAT_EQ(golem->_hp, 60 - 14);
  Run(3.3);
  // Two balls half a turn apart meet the golem once a second: at about 0, 1, 2 and 3 s by this
  // point. Four hits take 56 of its 60, so it is still alive to be measured.
  EXPECT_FLOAT_EQ(golem->_hp, 60 - 4 * 14);
}

TEST_F(MagicBallTest, AnEvolutionTakesTheBallsBackAndTheEvolvedBallsAreMadeOnce) {
  auto* orb = Give<EquipmentMagicBall>(kBall, 5);
  loadout->AddGeneralSkill(kRangePassive);
  Run(3.1);
  ASSERT_EQ(Count("MagicBallAmmo"), 4u);
  auto* evolved = dynamic_cast<EquipmentMagicBallAdvanced*>(loadout->Advanced());
  ASSERT_NE(evolved, nullptr);
  // Checked before any step: the normal balls must be gone as soon as the evolution returns.
  EXPECT_EQ(Count("MagicBallAmmo"), 0u);
  EXPECT_TRUE(orb->itemList.empty());
  Step();
  EXPECT_EQ(Count("MagicBallAdvancedAmmo"), 2u);
  loadout->AddActiveSkill(kEvolvedBall);
  loadout->AddActiveSkill(kEvolvedBall);  // level 3: three balls a cycle, were it cycling
  Run(1);
  EXPECT_EQ(Count("MagicBallAdvancedAmmo"), 2u);
  loadout->ResetSkill();
  EXPECT_EQ(Count("MagicBallAdvancedAmmo"), 0u) << "a dropped weapon takes its balls along";
}

}  // namespace magicballtest
