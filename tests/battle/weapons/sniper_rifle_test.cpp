/*
 * Checks the timing, aim and lifetime of a series of stars, and the blast an evolved star leaves
 * when it ends. The series fixes its direction once but takes each star's starting point from the
 * hero at that moment, so the hero is moved between two watches to tell these apart. Sounds are
 * counted to confirm throws and blasts.
 */
#include "battle/weapons/weapons3/sniper_rifle.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/battle/weapons/weapons3_world.h"

namespace weapons3test {

using battle::EquipmentSniperRifle;
using battle::SniperRifleAmmoBoomRef;
using battle::SniperRifleAmmoRef;
using engine::Vector3;
using vesk_test::Weapons3Target;

constexpr int32_t kSniper = 10091;
constexpr int32_t kSniperAdvanced = 10092;
constexpr int32_t kSniperPartner = 4;

class SniperRifleTest : public vesk_test::Weapons3World {
 protected:
  void SetUp() override { StartWithHero(); }
};

TEST_F(SniperRifleTest, AStarSeriesKeepsOneAimButLeavesFromTheHeroAtEachMoment) {
  // Level 5: three stars, cooldown 2.4, attack 50. The target lies to the lower left.
  Weapons3Target* target = Target({-3, -3, 0});
  auto* sniper = Arm<EquipmentSniperRifle>(kSniper, 5);
  using Star = Seen<SniperRifleAmmoRef>;
  std::vector<Star> first = Watch<SniperRifleAmmoRef>(2.45);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NEAR(first[0].heading, -135, 1e-3f) << "straight at the target";
  EXPECT_EQ(first[0].at, Vector3(0, 0, 0));
  level->player->transform()->SetPosition({1, 0, 0});
  std::vector<Star> rest = Watch<SniperRifleAmmoRef>(0.25);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].at, Vector3(1, 0, 0)) << "from where the hero is now";
  // A fresh aim from (1, 0) would be about −127; the kept aim of −135 gives −145 and −125 for the
  // two side stars.
  EXPECT_NEAR(rest[0].heading, -145, 1e-3f) << "the aim taken at the attack's start";
  EXPECT_NEAR(rest[1].heading, -125, 1e-3f);
  // Times in the second watch start from zero again, so the first watch's 2.45 s is added.
  EXPECT_NEAR(rest[0].time + 2.45 - first[0].time, 0.1, 0.02);
  EXPECT_EQ(sounds["飞星"], 3);
  EXPECT_EQ(sniper->state, battle::ActiveSkillBase::StateEnum::攻击);
  Run(0.1);
  EXPECT_EQ(sniper->state, battle::ActiveSkillBase::StateEnum::冷却) << "0.1 s after the last star";
  // The cooldown starts when the series ends, 0.3 s after the first star. With that star at 2.4 s
  // and the clock at 2.8, 0.1 s has passed and 2.3 remain.
  EXPECT_NEAR(sniper->cd, 2.4f - (2.45 + 0.35 - first[0].time - 0.3), 0.02);
  sniper->cd = 1e6f;

  ASSERT_FALSE(target->hits.empty());
  EXPECT_FLOAT_EQ(target->hits[0].damage, 50);
  EXPECT_FLOAT_EQ(target->hits[0].repelForce, 0.5f);
  EXPECT_EQ(Out<SniperRifleAmmoRef>().size(), 3u) << "stars pierce";
  Run(2.8);
  EXPECT_TRUE(Out<SniperRifleAmmoRef>().empty()) << "gone after their duration (2.8 s)";
  EXPECT_EQ(sounds["飞星爆炸"], 0);

  // A series under way when the weapon evolves fires its remaining stars.
  loadout->AddGeneralSkill(kSniperPartner);
  sniper->cd = 0;
  // Stops after the first of the three stars, so the weapon evolves in the middle of the series.
  ASSERT_EQ(Watch<SniperRifleAmmoRef>(0.05).size(), 1u);
  ASSERT_NE(loadout->Advanced(), nullptr);
  EXPECT_EQ(Watch<SniperRifleAmmoRef>(0.3).size(), 2u);
}

TEST_F(SniperRifleTest, AnEvolvedStarOfNoDurationBurstsNextToTheHeroAndHitsWhatIsInsideOnce) {
  GunRow(kSniperAdvanced, 1).duration = 0;
  Weapons3Target* target = Target({0.75f, 0, 0});
  auto* sniper = Arm<EquipmentSniperRifle>(kSniperAdvanced);
  sniper->cd = 0;
  Step(2);  // the star comes out
  ASSERT_EQ(Out<SniperRifleAmmoRef>().size(), 1u);
  // Keeps another star from coming out in the next step, where none may be left.
  sniper->cd = 1e6f;
  Step();
  EXPECT_TRUE(Out<SniperRifleAmmoRef>().empty()) << "a star lives one frame";
  std::vector<SniperRifleAmmoBoomRef*> blasts = Out<SniperRifleAmmoBoomRef>();
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_LT(glm::length(blasts[0]->transform()->position()), 0.5f) << "next to the hero";
  EXPECT_FLOAT_EQ(blasts[0]->transform()->localScale().x, sniper->GetAttackRange());
  EXPECT_EQ(sounds["飞星爆炸"], 1);
  Run(0.4);
  ASSERT_EQ(target->hits.size(), 1u) << "as the contact begins, not again while inside";
  EXPECT_FLOAT_EQ(target->hits[0].damage, 50);
  // Together with the 0.4 s above this passes the blast's half second.
  Run(0.2);
  EXPECT_EQ(Busy("SniperRifleBlast"), 0u) << "back after 0.5 s";
}

}  // namespace weapons3test
