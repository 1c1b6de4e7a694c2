/*
 * Checks how a shock attack spreads its waves over time, re-aiming each one from where the hero
 * stands, and how the waves return to their pool. Watching for a span of time yields the waves
 * that appeared in it, with their place, rotation and moment.
 */
#include "battle/weapons/weapons3/psychic_shock.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/battle/weapons/weapons3_world.h"

namespace weapons3test {

using battle::EquipmentPsychicShock;
using battle::PsychicShockAmmoRef;
using engine::Vector3;
using vesk_test::Weapons3Target;

constexpr int32_t kShock = 10191;

class PsychicShockTest : public vesk_test::Weapons3World {
 protected:
  void SetUp() override { StartWithHero(); }
};

TEST_F(PsychicShockTest, WavesLeaveATenthApartEachFromTheHeroAndAtTheAimOfItsMoment) {
  // Level 1 with four waves: cooldown 2.5, attack 10, range 0.3 (scale 1.3).
  GunRow(kShock, 1).projectileNum = 4;
  Weapons3Target* above = Target({0, 4, 0});
  Weapons3Target* right = Target({4, -2, 0});
  auto* shock = Arm<EquipmentPsychicShock>(kShock);
  using Wave = Seen<PsychicShockAmmoRef>;
  // Long enough for the 2.5 s cooldown, but short of the second wave a tenth later.
  std::vector<Wave> first = Watch<PsychicShockAmmoRef>(2.55);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NEAR(first[0].rotation, 0, 1e-3f) << "at the nearest";
  EXPECT_FLOAT_EQ(first[0].view->transform()->localScale().x, 1.3f);
  level->player->transform()->SetPosition({3, 0, 0});  // now the other is nearer
  std::vector<Wave> rest = Watch<PsychicShockAmmoRef>(0.3);
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ(rest[0].at, Vector3(3, 0, 0));
  // From (3, 0) to (4, −2) is 153.435 degrees clockwise from up; the rotation counts the other
  // way, hence the subtraction from 360.
  EXPECT_NEAR(rest[0].rotation, 360 - 153.435f, 1e-2f);
  EXPECT_NEAR(rest[2].time - rest[0].time, 0.2, 0.02);
  EXPECT_EQ(shock->state, battle::ActiveSkillBase::StateEnum::攻击);
  Run(0.1);
  EXPECT_EQ(shock->state, battle::ActiveSkillBase::StateEnum::冷却) << "0.1 s after the last wave";

  Run(1.0);  // past the last wave's end
  EXPECT_EQ(above->hits.size(), 1u) << "the first wave passed through it";
  EXPECT_FLOAT_EQ(above->hits[0].damage, 10);
  EXPECT_GE(right->hits.size(), 1u);
  EXPECT_EQ(Busy("PsychicShockAmmo"), 0u) << "each wave back after its duration (1 s)";
}

TEST_F(PsychicShockTest, WavesGoBackToTheirPoolSoItStaysSmallOverManyAttacks) {
  Arm<EquipmentPsychicShock>(kShock, 5);  // three waves every 2.3 s, 1.4 s each
  // Thirty seconds hold at least twelve full attacks of three waves.
  EXPECT_GE(Watch<PsychicShockAmmoRef>(30).size(), 36u);
  const auto& pool = framework::ObjectPool::defaultObj.at("PsychicShockAmmo");
  // A wave's 1.4 s end before the next attack 2.3 s on, so the same three objects can serve
  // throughout.
  EXPECT_LE(pool.idleObjects.size() + pool.busyObjects.size(), 3u);
}

}  // namespace weapons3test
