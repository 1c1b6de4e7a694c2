/*
 * Checks the compound bow's volleys and the way its arrows split from one generation into the
 * next. An arrow flies for its flightDistance and then gives way to five of the next kind, until
 * the last kind, which ends without splitting. The base form starts one generation later than the
 * evolved one. Tests of single arrows park the cooldown, call CreatAmmo themselves and write
 * flightDistance to force or prevent a split; the volley tests let the weapon fire by itself.
 */
#include "battle/weapons/weapons1/compound_bow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/level/battle_tools.h"
#include "framework/time/time.h"
#include "tests/battle/weapons/weapons1_world.h"

namespace compoundbowtest {

using battle::CompoundBow2AmmoRef;
using battle::CompoundBow3AmmoRef;
using battle::CompoundBowAmmoRef;
using battle::CompoundBowArrowRef;
using battle::EquipmentCompoundBow;
using battle::EquipmentCompoundBowAdvanced;
using State = battle::ActiveSkillBase::StateEnum;
using engine::Vector3;

class CompoundBowTest : public vesk_test::Weapons1World {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // A weapon that fires only by hand.
  template <class Bow>
  Bow* Held(int32_t id) {
    Bow* bow = Give<Bow>(id);
    // Far longer than any run here, so arrows come from explicit CreatAmmo calls and not from the
    // weapon's own attacks.
    bow->cd = 1e6f;
    return bow;
  }
  // Every arrow of a pool out now flies the rest of its way in the next frame.
  template <class Ref>
  void LandAll(const char* pool) {
    // The list is taken before the frame runs, so arrows born from this split keep their own
    // distance and do not split along with their parents.
    for (Ref* arrow : OutViews<Ref>(pool)) arrow->logic->flightDistance = 0.001f;
    Step(2);
  }
  static float Angle(engine::GameObject* g) { return g->transform()->localEulerAngles().z; }
};

TEST_F(CompoundBowTest, AVolleyLoosesItsArrowsATenthApartOnlyTheFirstAimedAndEndsATenthAfter) {
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    level->ClearLevel();
    sounds.clear();
    GunRow(kCompoundBow, 1).projectileNum = n;
    // With no speed an arrow neither reaches the golem nor uses up its flight distance, so every
    // arrow of the volley is still there to be counted.
    GunRow(kCompoundBow, 1).projectileSpeed = 0;  // the arrows stay where they are loosed
    Standing(kGolem, {3, 0, 0});
    auto* bow = Give<EquipmentCompoundBow>(kCompoundBow);
    RunToAttack(bow);
    std::vector<double> shots;
    double over = -1;
    // Samples before each step, because RunToAttack has already loosed the first arrow, which
    // belongs at time 0. For three arrows the shots fall at 0, 0.1 and 0.2 s and the cooldown
    // starts at 0.3 s.
    for (double t = 0; t < 0.6; t += kFrame) {
      for (int s = static_cast<int>(shots.size()); s < sounds["复合弓"]; ++s) shots.push_back(t);
      if (over < 0 && bow->state == State::冷却) over = t;
      Step();
    }
    ASSERT_EQ(shots.size(), static_cast<std::size_t>(n));
    // Events are seen at frame boundaries, so a time can be late by a frame, and the tolerance is
    // one and a half.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(shots[static_cast<std::size_t>(i)], 0.1 * i, 1.5 * kFrame) << "shot " << i;
    EXPECT_NEAR(over, 0.1 * n, 1.5 * kFrame);
    std::vector<engine::GameObject*> arrows = Out("CompoundBow2Ammo");
    ASSERT_EQ(arrows.size(), static_cast<std::size_t>(n));
    int aimed = 0;
    for (engine::GameObject* arrow : arrows) {
      Vector3 up = arrow->transform()->up();
      // The golem stands straight to the right, so an arrow aimed at it has an up vector of (1,
      // 0).
      if (std::fabs(up.x - 1) < 1e-3f) ++aimed;
      EXPECT_FLOAT_EQ(arrow->transform()->localScale().x, bow->GetAttackRange());
    }
    EXPECT_EQ(aimed, 1) << "the first at the enemy, the rest anywhere";
  }
}

TEST_F(CompoundBowTest, PausedTimeHoldsTheVolleyAndTheArrows) {
  GunRow(kCompoundBow, 1).projectileNum = 3;
  auto* bow = Give<EquipmentCompoundBow>(kCompoundBow);
  RunToAttack(bow);
  Step(2);
  ASSERT_EQ(OutCount("CompoundBow2Ammo"), 1u);
  engine::GameObject* first = Out("CompoundBow2Ammo")[0];
  // Far more than the arrow covers here, so the count of this pool stays a count of loosed arrows.
  first->GetComponent<CompoundBow2AmmoRef>()->logic->flightDistance = 100;  // no split in this test
  framework::Time::Pause();
  Vector3 at = first->transform()->position();
  // A full second would be enough for the two arrows still due, so any timer that ignored the
  // pause would show up.
  Run(1);
  EXPECT_EQ(OutCount("CompoundBow2Ammo"), 1u);
  EXPECT_EQ(first->transform()->position(), at);
  EXPECT_EQ(bow->state, State::攻击);
  framework::Time::Continue();
  // Covers what is left of the volley: two arrows and the closing tenth of a second, less the two
  // frames already run.
  Run(0.3);
  EXPECT_EQ(sounds["复合弓"], 3);
  EXPECT_EQ(bow->state, State::冷却);
}

TEST_F(CompoundBowTest, AnArrowSplitsIntoFiveOfTheNextGenerationWithItsEffect) {
  auto* bow = Held<EquipmentCompoundBow>(kCompoundBow);
  bow->CreatAmmo(true);
  std::vector<CompoundBow2AmmoRef*> loosed = OutViews<CompoundBow2AmmoRef>("CompoundBow2Ammo");
  ASSERT_EQ(loosed.size(), 1u) << "the base form looses prefab 1";
  CompoundBowArrowRef* view = loosed[0];
  // The distance is drawn for each arrow between the limits held by its view, so the test can
  // check the range but no exact value.
  EXPECT_GE(loosed[0]->logic->flightDistance, view->minFlightDistance);
  EXPECT_LE(loosed[0]->logic->flightDistance, view->maxFlightDistance);

  // The arrow's own shot and its five successors make the six sounds expected below.
  LandAll<CompoundBow2AmmoRef>("CompoundBow2Ammo");
  EXPECT_EQ(OutCount("CompoundBow2Ammo"), 0u);
  std::vector<engine::GameObject*> split = Out("CompoundBow3Ammo");
  EXPECT_EQ(split.size(), 5u);
  EXPECT_EQ(OutCount("CompoundBowSplit"), 1u) << "effect prefab 4";
  EXPECT_EQ(sounds["复合弓"], 6) << "one sound per new arrow";
  for (engine::GameObject* arrow : split) {
    // Brings the angle into 0 to 360 before comparing it with its rounded value. The directions
    // vary, but each is a whole number of degrees.
    float angle = std::fmod(Angle(arrow) + 360, 360.0f);
    EXPECT_NEAR(angle, std::round(angle), 1e-3f) << "whole degrees";
    EXPECT_FLOAT_EQ(arrow->transform()->localScale().x, bow->GetAttackRange());
  }
  Run(0.25);
  EXPECT_EQ(OutCount("CompoundBowSplit"), 0u) << "the effect lasts 0.2 s";
  // Gives the last generation time to fly out. A further split would raise the sound count above
  // 6.
  Run(1);
  EXPECT_EQ(OutCount("CompoundBow3Ammo"), 0u);
  EXPECT_EQ(sounds["复合弓"], 6) << "the last generation does not split";

  // The evolved form: prefab 0, split to 1 with effect 3, then to 2 with effect 4.
  sounds.clear();
  auto* evolved = Held<EquipmentCompoundBowAdvanced>(kCompoundBowAdvanced);
  evolved->CreatAmmo(true);
  ASSERT_EQ(OutCount("CompoundBowAmmo"), 1u);
  LandAll<CompoundBowAmmoRef>("CompoundBowAmmo");
  EXPECT_EQ(OutCount("CompoundBow2Ammo"), 5u);
  EXPECT_EQ(OutCount("CompoundBowSplit1"), 1u);
  // Each of the five arrows splits into five, giving 25 arrows, one effect for each parent and 1 +
  // 5 + 25 = 31 sounds in all.
  LandAll<CompoundBow2AmmoRef>("CompoundBow2Ammo");
  EXPECT_EQ(OutCount("CompoundBow2Ammo"), 0u);
  EXPECT_EQ(OutCount("CompoundBow3Ammo"), 25u);
  EXPECT_EQ(OutCount("CompoundBowSplit"), 5u);
  EXPECT_EQ(sounds["复合弓"], 1 + 5 + 25);
}

TEST_F(CompoundBowTest, TheFirstGenerationsPierceTheLastHitsOnlyOnce) {
  // All three stand in one line from the hero, so an arrow aimed at the nearest also passes
  // through the others.
  battle::EnemyEntity* line[] = {Standing(kGolem, {1.2f, 0, 0}), Standing(kGolem, {2.4f, 0, 0}),
                                 Standing(kGolem, {3.6f, 0, 0})};
  auto* bow = Held<EquipmentCompoundBow>(kCompoundBow);
  bow->CreatAmmo(true);
  // Long enough to pass the third golem at 3.6 units and short enough that the arrow has not yet
  // split, so the damage comes from this one arrow.
  Run(0.25);
  ASSERT_EQ(OutCount("CompoundBow2Ammo"), 1u) << "still flying";
  for (battle::EnemyEntity* golem : line) EXPECT_FLOAT_EQ(Hp(golem), 60 - 8);

  level->ClearLevel();
  battle::EnemyEntity* next[] = {Standing(kGolem, {1.2f, 0, 0}), Standing(kGolem, {2.4f, 0, 0}),
                                 Standing(kGolem, {3.6f, 0, 0})};
  bow = Held<EquipmentCompoundBow>(kCompoundBow);
  // Takes a last generation arrow straight from its pool, since a real split would send five of
  // them in varying directions.
  engine::GameObject* g = battle::PopPooled("CompoundBow3Ammo", HeroAt(), loadout->ammoObj());
  ASSERT_NE(g, nullptr);
  // Turns the arrow's up from +y to +x, along the line of golems.
  g->transform()->SetLocalEulerAngles({0, 0, -90});
  auto* last = g->GetComponent<CompoundBow3AmmoRef>();
  last->logic->SetData(bow, 0);
  // Reaches well past the third golem, so the arrow's disappearance is due to its hit and not to
  // the end of its flight.
  last->logic->flightDistance = 10;
  Run(0.5);
  EXPECT_FLOAT_EQ(Hp(next[0]), 60 - 8);
  EXPECT_FLOAT_EQ(Hp(next[1]), 60);
  EXPECT_FLOAT_EQ(Hp(next[2]), 60);
  EXPECT_EQ(OutCount("CompoundBow3Ammo"), 0u) << "gone with its hit";
}

}  // namespace compoundbowtest
