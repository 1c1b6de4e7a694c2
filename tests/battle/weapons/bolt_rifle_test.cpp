/*
 * Fires the rifle at targets that record their hits and checks the timing, aim and end of its
 * bolts. The base form looses several bolts per attack, each aimed when it leaves, while the
 * evolved form looses one after a short delay. Once the bolts under test are out, cd is set very
 * high to keep later attacks out of the counts.
 */
#include "battle/weapons/weapons3/bolt_rifle.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/level/level_manager.h"
#include "tests/battle/weapons/weapons3_world.h"

namespace weapons3test {

using battle::EquipmentSpecialRifle;
using battle::SpecialRifleAmmoRef;
using engine::Vector3;
using vesk_test::Weapons3Target;

constexpr int32_t kRifle = 10101;
constexpr int32_t kRifleAdvanced = 10102;

class SpecialRifleTest : public vesk_test::Weapons3World {
 protected:
  void SetUp() override { StartWithHero(); }
  // The times (s from now) at which the sound of a bolt played, over `seconds`.
  std::vector<double> BoltTimes(double seconds) {
    std::vector<double> times;
    int before = sounds["法杖"];
    for (int i = 1; i <= static_cast<int>(seconds * 60 + 0.5); ++i) {
      Step();
      for (; before < sounds["法杖"]; ++before) times.push_back(i / 60.0);
    }
    return times;
  }
  // Pooled pictures can stay under the node while inactive, so active children are counted and not
  // childCount itself.
  static std::size_t EffectsOut(battle::LevelManager* level) {
    std::size_t n = 0;
    engine::Transform* node = level->EffectNode.Get();
    for (int i = 0; i < node->childCount(); ++i) n += node->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(SpecialRifleTest, EachBoltTakesItsOwnAimAndEndsOnItsFirstHitWithAnImpactPicture) {
  // Level 3: two bolts 0.1 s apart, cooldown 1.26, attack 16.5.
  Weapons3Target* above = Target({0, 3, 0});
  Weapons3Target* right = Target({5, 0, 0});
  auto* rifle = Arm<EquipmentSpecialRifle>(kRifle, 3);
  // Stops just short of the 1.26 s cooldown, so the wait below catches the frame in which the
  // first bolt appears.
  Run(1.25);
  ASSERT_TRUE(RunUntil([&] { return Out<SpecialRifleAmmoRef>().size() == 1; }, 0.1));
  EXPECT_NEAR(Out<SpecialRifleAmmoRef>()[0]->transform()->localEulerAngles().z, 0, 1e-3f) << "at the nearest";
  // From (3, 0) the right target is 2 units away and the upper one about 4.2, so a bolt sharing
  // the first one's aim would go the wrong way. An angle of 270 points right.
  level->player->transform()->SetPosition({3, 0, 0});  // now the other one is nearer
  ASSERT_TRUE(RunUntil([&] { return sounds["法杖"] == 2; }, 0.15));
  std::vector<SpecialRifleAmmoRef*> bolts = Out<SpecialRifleAmmoRef>();
  ASSERT_FALSE(bolts.empty());
  EXPECT_NEAR(bolts.back()->transform()->localEulerAngles().z, 270, 1e-3f);
  EXPECT_EQ(bolts.back()->transform()->position(), Vector3(3, 0, 0));
  rifle->cd = 1e6f;

  ASSERT_TRUE(RunUntil([&] { return !above->hits.empty() && !right->hits.empty(); }, 1));
  EXPECT_EQ(Busy("SpecialRifleAmmo"), 0u) << "each bolt went back at its hit";
  EXPECT_EQ(EffectsOut(level), 2u) << "the impact pictures, under the effect node";
  Run(0.5);
  EXPECT_EQ(above->hits.size(), 1u);
  EXPECT_EQ(right->hits.size(), 1u);
  EXPECT_FLOAT_EQ(above->hits[0].damage, 16.5f);
  EXPECT_NEAR(above->hits[0].dic.y, 1, 1e-5f) << "along the bolt";
  EXPECT_EQ(EffectsOut(level), 0u) << "back after 0.3 s";
}

TEST_F(SpecialRifleTest, TheEvolvedFormFiresOneBoltATenthIntoEachAttackWhateverTheCount) {
  // A count the evolved form has to ignore: with five bolts per attack, far more than three times
  // would be recorded.
  GunRow(kRifleAdvanced, 1).projectileNum = 5;
  // Two enemies on one spot: the bolt that touches both hits only one.
  Weapons3Target* a = Target({0, 3, 0});
  Weapons3Target* b = Target({0.05f, 3, 0});
  auto* rifle = Arm<EquipmentSpecialRifle>(kRifleAdvanced);
  std::vector<double> times = BoltTimes(4.6);
  // With a 1.4 s cooldown and the 0.1 s delay the bolts leave at about 1.5, 3.0 and 4.5 s, all
  // within the 4.6 s watched.
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 1.4 + 0.1, 0.02);
  EXPECT_NEAR(times[1] - times[0], rifle->GetCD() + 0.1, 0.02);
  EXPECT_NEAR(times[2] - times[1], rifle->GetCD() + 0.1, 0.02);
  rifle->cd = 1e6f;
  Run(0.3);  // the last bolt arrives
  EXPECT_EQ(a->hits.size() + b->hits.size(), 3u) << "one hit per bolt";
  // Either of the overlapping targets may have taken the hits, so the damage is read from one that
  // has some.
  EXPECT_FLOAT_EQ(a->hits.empty() ? b->hits[0].damage : a->hits[0].damage, 22);
}

}  // namespace weapons3test
