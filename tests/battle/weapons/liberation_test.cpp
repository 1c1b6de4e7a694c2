/*
 * Checks a weapon that gathers orbs in a circle around the hero and, some time after the circle is
 * full, releases them all at once for damage, experience or healing. Circle writes the cycle's
 * numbers to the table row before the weapon is armed, and the tests then follow the weapon
 * through the size of its itemList, which grows by one per orb and falls to zero at a release.
 * Tests that do not measure the first delay set ccd to 0 and use a tiny gap, so the circle fills
 * within a fraction of a second. One mixed and three single-kind forms share these helpers.
 */
#include "battle/weapons/weapons3/liberation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/battle/weapons/weapons3_world.h"

namespace weapons3test {

using battle::EquipmentLiberation;
using battle::LiberationAmmoRef;
using engine::Vector3;
using vesk_test::Weapons3Target;

constexpr int32_t kMixed = 10121;
constexpr int32_t kRed = 10122;
constexpr int32_t kBlue = 10123;
constexpr int32_t kGreen = 10124;
// The passive that lets the mixed form evolve.
constexpr int32_t kPartner = 12;

class LiberationTest : public vesk_test::Weapons3World {
 protected:
  void SetUp() override {
    StartWithHero();
    hero->_expAddition = 1;
  }
  // The weapon's circle of `full` orbs, one every `gap` seconds, released `wait`
  // seconds after it is full; experience and healing per orb.
  static void Circle(int32_t resourceId, float full, float gap, float wait, float experience = 0, float healing = 0,
                     int32_t level = 1) {
    // The row's order differs from the parameters': experience and healing come first, then the
    // size of the circle, the gap and the wait.
    GunRow(resourceId, level).specialProperties = {experience, healing, full, gap, wait};
  }
  // Runs frames until the weapon's orb count changes; the seconds that took.
  double UntilTheCountChanges(const EquipmentLiberation* weapon, double limit = 5) {
    // A change in either direction ends the wait, so the same helper times a new orb and a
    // release. If nothing changes, it returns about `limit`, which then fails the caller's time
    // check.
    const std::size_t before = weapon->itemList.size();
    double t = 0;
    while (weapon->itemList.size() == before && t < limit) {
      Step();
      t += 1.0 / 60.0;
    }
    return t;
  }
  // Which of an orb's pictures are shown.
  static std::vector<bool> Shown(const LiberationAmmoRef* orb) {
    std::vector<bool> shown;
    // An empty picture slot counts as not shown.
    for (const auto& picture : orb->texList) shown.push_back(picture && picture->activeSelf());
    return shown;
  }
};

TEST_F(LiberationTest, OrbsComeOneByOneAfterThreeSecondsAndTheFullCircleIsReleasedAfterTheWait) {
  // Five orbs a second apart, released 2 s after the fifth; the gear's cooldown
  // bonus of 0.5 shortens both only for the mixed and red forms.
  struct Case {
    int32_t id;
    bool gearShortens;
  };
  for (const Case c : {Case{kMixed, true}, Case{kRed, true}, Case{kBlue, false}, Case{kGreen, false}}) {
    SCOPED_TRACE(c.id);
    Circle(c.id, 5, 1, 2);
    auto* weapon = Arm<EquipmentLiberation>(c.id);
    // Set after arming, and the first orb is still expected at 3 s in every form.
    weapon->equipAttributes.cdBonus = 0.5f;
    const double gap = c.gearShortens ? 0.5 : 1;
    // The bonus is taken off in seconds and is not a factor: 2 s become 1.5 s, where halving would
    // give 1 s. The gap of 1 s alone could not tell the two apart.
    const double wait = c.gearShortens ? 1.5 : 2;
    EXPECT_NEAR(UntilTheCountChanges(weapon), 3, 0.04) << "the first orb";
    for (std::size_t n = 2; n <= 5; ++n) {
      EXPECT_NEAR(UntilTheCountChanges(weapon), gap, 0.04) << "orb " << n;
      EXPECT_EQ(weapon->itemList.size(), n);
    }
    EXPECT_EQ(Busy("LiberationAmmo"), 5u);
    const int releases = sounds["解放"];
    EXPECT_NEAR(UntilTheCountChanges(weapon), wait, 0.04) << "the release";
    EXPECT_TRUE(weapon->itemList.empty());
    EXPECT_EQ(Busy("LiberationAmmo"), 0u) << "every orb back in its pool";
    EXPECT_EQ(sounds["解放"], releases + 1);
    // After a release the next orb needs just the gap; the 3 s delay applies only once, after
    // arming.
    EXPECT_NEAR(UntilTheCountChanges(weapon), gap, 0.04) << "the next first orb";
    // Removes the weapon together with the orb just made, so that the next form starts with none
    // out and its count of exactly 5 holds.
    loadout->ResetSkill();
    Step();
  }
}

TEST_F(LiberationTest, AMixedReleaseDamagesHealsAndGivesExperienceByTheOrbsKinds) {
  // Two damage orbs, one experience orb and two healing orbs; attack 20.
  Circle(kMixed, 5, 0.01f, 0.5f, 2.5f, 3);
  Weapons3Target* zombie = Target({3, 4, 0});
  Weapons3Target* boss = Target({-3, 0, 0}, 3001);
  Weapons3Target* dying = Target({0, -4, 0});
  Settle();
  // Set to zero directly, so the enemy is still in the world when the release happens and has to
  // be skipped for its health.
  dying->_hp = 0;
  auto* weapon = Arm<EquipmentLiberation>(kMixed);
  weapon->ccd = 0;
  ASSERT_TRUE(RunUntil([&] { return weapon->itemList.size() == 5; }, 0.3));
  const std::vector<int32_t> kinds = {0, 2, 1, 0, 2};
  // Fixes the mix by overwriting the orbs' types: two of type 0 for damage, one of type 1 for
  // experience and two of type 2 for healing. The wait of 0.5 s leaves time to do this before the
  // release.
  for (std::size_t k = 0; k < kinds.size(); ++k) weapon->itemList[k]->logic->type = kinds[k];
  // Room for the healing, which might otherwise be cut off at the maximum: 2 orbs x 3 = 6 fits
  // into the missing 20.
  hero->_hp = hero->GetMaxHp() - 20;
  const float hp = hero->_hp;
  const int32_t exp = hero->GetCurrentExp();
  ASSERT_TRUE(RunUntil([&] { return weapon->itemList.empty(); }, 0.6));

  ASSERT_EQ(zombie->hits.size(), 1u);
  // Each damage orb adds a fifth of the attack, and all of them arrive as one hit: 20 / 5 x 2 = 8.
  EXPECT_FLOAT_EQ(zombie->hits[0].damage, 20.0f / 5 * 2);
  // The enemy stands at (3, 4), 5 units away, which gives the unit direction (0.6, 0.8).
  EXPECT_NEAR(zombie->hits[0].dic.x, 0.6f, 1e-4f) << "away from the hero";
  EXPECT_NEAR(zombie->hits[0].dic.y, 0.8f, 1e-4f);
  EXPECT_FLOAT_EQ(zombie->hits[0].repelForce, 0.5f);
  ASSERT_EQ(boss->hits.size(), 1u);
  EXPECT_FLOAT_EQ(boss->hits[0].damage, weapon->GetAttack(nullptr, static_cast<int32_t>(boss->_monsterDefine->type)) / 5 * 2);
  EXPECT_TRUE(dying->hits.empty());
  EXPECT_EQ(hero->GetCurrentExp() - exp, 2) << "2.5 per orb, truncated";
  EXPECT_FLOAT_EQ(hero->_hp - hp, 6);
}

TEST_F(LiberationTest, SingleKindFormsShowOnePictureAndReleaseOnlyTheirOwnEffect) {
  struct Case {
    int32_t id;
    std::vector<bool> shown;  // pictures 0 red, 1 green, 2 blue
    bool damages, gives, heals;
  };
  const std::vector<Case> cases = {
      {kRed, {true, false, false}, true, false, false},
      {kBlue, {false, false, true}, false, true, false},
      {kGreen, {false, true, false}, false, false, true},
  };
  Weapons3Target* zombie = Target({3, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Circle(c.id, 3, 0.01f, 0.2f, 1.5f, 5);
    // The same enemy serves all three cases, so hits of the form before must not be counted again.
    zombie->hits.clear();
    hero->_hp = hero->GetMaxHp() - 20;
    const float hp = hero->_hp;
    const int32_t exp = hero->GetCurrentExp();
    auto* weapon = Arm<EquipmentLiberation>(c.id);
    weapon->ccd = 0;
    ASSERT_TRUE(RunUntil([&] { return weapon->itemList.size() == 3; }, 0.2));
    for (const auto& orb : weapon->itemList) EXPECT_EQ(Shown(orb.Get()), c.shown);
    ASSERT_TRUE(RunUntil([&] { return weapon->itemList.empty(); }, 0.3));
    EXPECT_EQ(zombie->hits.size(), c.damages ? 1u : 0u);
    if (c.damages) {
      // Three orbs at 40 / 5 each make 24. The divisor stays 5 although this circle holds only 3
      // orbs, so it is not the circle's size.
      EXPECT_FLOAT_EQ(zombie->hits[0].damage, 40.0f / 5 * 3);
    }
    // 3 x 1.5 = 4.5 becomes 4: the orbs are added up before the fraction is dropped. Truncating
    // each orb first would give 3.
    EXPECT_EQ(hero->GetCurrentExp() - exp, c.gives ? 4 : 0);
    EXPECT_FLOAT_EQ(hero->_hp - hp, c.heals ? 15 : 0);
    loadout->ResetSkill();
    Step();
  }
}

TEST_F(LiberationTest, OrbsCircleAPointAboveTheHeroWholeDegreesApartTurningCounterClockwise) {
  // Seven orbs on a circle of range 1, turning at 90 degrees per second.
  Circle(kMixed, 7, 0.01f, 1e6f);
  level->player->transform()->SetPosition({2, -1, 0});
  auto* weapon = Arm<EquipmentLiberation>(kMixed);
  weapon->ccd = 0;
  ASSERT_TRUE(RunUntil([&] { return weapon->itemList.size() == 7; }, 0.3));
  Step();
  // 1.25 above the hero, who stands at (2, -1).
  const Vector3 centre(2, 0.25f, 0);
  // Clockwise from the top of the circle, in degrees.
  auto angleOf = [&](std::size_t k) {
    const Vector3 d = weapon->itemList[k]->transform()->position() - centre;
    EXPECT_NEAR(std::hypot(d.x, d.y), 1, 1e-4f);
    return std::atan2(d.x, d.y) * 180 / static_cast<float>(M_PI);
  };
  const float first = angleOf(0);
  for (std::size_t k = 1; k < 7; ++k) {
    // 360 / 7 is cut down to 51 whole degrees, so orb 6 sits at 306 and the gap back to orb 0 is
    // 54. The remainder folds a difference into -180 to 180, so crossing the full turn does not
    // matter.
    EXPECT_NEAR(std::remainder(angleOf(k) - first - 51.0f * static_cast<float>(k), 360.0f), 0, 1e-2f) << k;
  }
  Step();
  // One frame of 1/60 s at 90 degrees per second is 1.5 degrees, negative because the angles are
  // measured clockwise.
  EXPECT_NEAR(std::remainder(angleOf(0) - first, 360.0f), -1.5f, 1e-2f) << "90 degrees per second, backwards";
}

TEST_F(LiberationTest, AnEvolutionTakesTheOrbsAwayAndTheEvolvedFormStartsItsOwnCycle) {
  // Written to the row of level 5, the level at which the weapon is armed below.
  Circle(kMixed, 6, 0.01f, 1e6f, 0, 0, 5);
  auto* weapon = Arm<EquipmentLiberation>(kMixed, 5);
  weapon->ccd = 0;
  ASSERT_TRUE(RunUntil([&] { return weapon->itemList.size() == 6; }, 0.3));
  loadout->AddGeneralSkill(kPartner);
  battle::ActiveSkillBase* evolved = loadout->Advanced();
  ASSERT_NE(evolved, nullptr);
  EXPECT_EQ(Busy("LiberationAmmo"), 0u) << "the orbs vanish at once";
  auto* next = dynamic_cast<EquipmentLiberation*>(evolved);
  ASSERT_NE(next, nullptr);
  // Only a change of form is required, not a particular one.
  EXPECT_NE(next->resourcesData->ID, kMixed);
  EXPECT_TRUE(next->itemList.empty());
  // The old weapon's delay was set to 0, but the evolved one waits its full 3 s, so that setting
  // is not passed on.
  EXPECT_NEAR(UntilTheCountChanges(next), 3, 0.04) << "its own first orb";
  EXPECT_EQ(Busy("LiberationAmmo"), 1u);
}

}  // namespace weapons3test
