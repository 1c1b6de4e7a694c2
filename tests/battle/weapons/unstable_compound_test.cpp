/*
 * Checks the flask weapon: the chance of a blast when a flask ends, whom that blast reaches, and
 * the bounces that hit enemies in flight. A duration of zero makes a flask end in its first frame,
 * so one throw and one step are enough to see its blast. Randomness is controlled by replacing the
 * engine's source with a seed whose second draw is known, which works only while a throw draws the
 * angle first and the chance next.
 */
#include "battle/weapons/weapons3/unstable_compound.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "tests/battle/weapons/weapons3_world.h"

namespace weapons3test {

using battle::EquipmentUnstableCompound;
using battle::UnstableCompoundAmmoRef;
using engine::Vector3;
using vesk_test::Weapons3Target;

constexpr int32_t kCompound = 10201;

class UnstableCompoundTest : public vesk_test::Weapons3World {
 protected:
  void SetUp() override { StartWithHero(); }
  // Throws once, now.
  void Throw(battle::ActiveSkillBase* weapon) {
    weapon->cd = 0;
    Step();
    // Holds back further throws, whose flasks would add to the counts.
    weapon->cd = 1e6f;
  }
  // A random source whose second draw in [0, 1] (the first is a flask's angle) lies
  // in [lo, hi).
  static std::shared_ptr<engine::RandomSource> SecondDrawIn(float lo, float hi) {
    // Tries seeds in turn until one fits, so lo must lie below hi or the search would not end; a
    // range of 0.01 takes about a hundred tries on average.
    for (uint64_t seed = 1;; ++seed) {
      engine::RandomSource probe(seed);
      probe.NextU32();
      float r = static_cast<float>(probe.NextU32() / 4294967295.0);
      // The probe has already used up its two draws, so a fresh source with the same seed is
      // handed out.
      if (r >= lo && r < hi) return std::make_shared<engine::RandomSource>(seed);
    }
  }
};

TEST_F(UnstableCompoundTest, AFlaskOfNoDurationBurstsInItsFirstFrameByItsChanceTimesTheLuck) {
  GunRow(kCompound, 1).duration = 0;
  auto* compound = Arm<EquipmentUnstableCompound>(kCompound);
  struct Case {
    const char* name;
    float probability;
    float luck;  // the hero's own; the luck factor is 1 + it
    bool blast;
  };
  // The chance's draw is 0.45 each time.
  const std::vector<Case> cases = {
      {"a chance of 0 never bursts", 0, 1, false},
      {"0.3 against 0.45", 0.3f, 0, false},
      {"0.3 with a luck of 2: bursts below 0.6", 0.3f, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GunRow(kCompound, 1).probability = c.probability;
    hero->roleCombineData.luck = c.luck;
    // The sound counter runs on across the cases, so each one compares with its own starting
    // value.
    const int blasts = sounds["不稳定化合物爆炸"];
    // Set anew for each case, because the previous throw has consumed the draws.
    engine::Random::SetSource(SecondDrawIn(0.45f, 0.46f));
    Throw(compound);
    Step();
    EXPECT_EQ(Busy("UnstableCompoundAmmo"), 0u) << "returned in its first frame";
    EXPECT_EQ(Busy("UnstableCompoundBlast"), c.blast ? 1u : 0u);
    EXPECT_EQ(sounds["不稳定化合物爆炸"] - blasts, c.blast ? 1 : 0);
    Run(0.6);
    EXPECT_EQ(Busy("UnstableCompoundBlast"), 0u) << "the picture goes after 0.5 s";
  }
}

TEST_F(UnstableCompoundTest, ABlastHitsTheNormalEnemiesWithinTheRangeOfAPointHalfAUnitAbove) {
  // Level 1: range 0.3 (1.3), attack 13. The flask stands at the hero and surely bursts.
  GunRow(kCompound, 1).duration = 0;
  GunRow(kCompound, 1).projectileSpeed = 0;
  GunRow(kCompound, 1).probability = 1;
  level->player->transform()->SetPosition({0, -6, 0});
  const Vector3 centre(0, -5.5f, 0);
  // Enemies' circles are 0.36: one just reaching in, one just short.
  Weapons3Target* reaching = Target(centre + Vector3(1.3f + 0.3f, 0, 0));
  Weapons3Target* short_ = Target(centre + Vector3(-1.3f - 0.45f, 0, 0));
  Weapons3Target* dying = Target(centre + Vector3(0, 1, 0));
  Settle();
  // It stands 1 unit from the centre, well within range, so only its lack of health can spare it.
  dying->_hp = 0;
  auto* compound = Arm<EquipmentUnstableCompound>(kCompound);
  Throw(compound);
  Step();
  ASSERT_EQ(Busy("UnstableCompoundBlast"), 1u);
  ASSERT_EQ(reaching->hits.size(), 1u);
  EXPECT_FLOAT_EQ(reaching->hits[0].damage, 13);
  // The flask is at y −6, half a unit below the target, so the push is (1.6, 0.5) normalised, with
  // x about 0.95; hence the wide tolerance.
  EXPECT_NEAR(reaching->hits[0].dic.x, 1, 0.1f) << "away from the flask";
  EXPECT_TRUE(short_->hits.empty());
  EXPECT_TRUE(dying->hits.empty());
  const auto& blast = framework::ObjectPool::defaultObj.at("UnstableCompoundBlast").busyObjects.begin()->second;
  EXPECT_NEAR(blast->obj->transform()->position().y, centre.y, 1e-5f);
  EXPECT_FLOAT_EQ(blast->obj->transform()->localScale().x, 1.3f);
}

TEST_F(UnstableCompoundTest, FlasksFlyInRandomDirectionsAndEveryBounceOffAnEnemyIsAHit) {
  GunRow(kCompound, 1).projectileNum = 3;
  auto* compound = Arm<EquipmentUnstableCompound>(kCompound);
  Throw(compound);
  std::vector<UnstableCompoundAmmoRef*> flasks = Out<UnstableCompoundAmmoRef>();
  ASSERT_EQ(flasks.size(), 3u);
  EXPECT_NE(flasks[0]->logic->_rotationAngle, flasks[1]->logic->_rotationAngle) << "each its own angle";
  UnstableCompoundAmmoRef* flask = flasks[0];
  // Puts one flask at a known spot; the target placed next, 0.4 away, already overlaps it, so
  // contact does not depend on the random angle.
  flask->transform()->SetPosition({0, 5, 0});
  const float heading = flask->logic->_rotationAngle;
  Weapons3Target* target = Target({0.4f, 5, 0});
  Step(2);
  ASSERT_EQ(target->hits.size(), 1u);
  EXPECT_FLOAT_EQ(target->hits[0].damage, 13);
  EXPECT_NE(flask->logic->_rotationAngle, heading) << "it bounced";
  EXPECT_TRUE(flask->gameObject()->activeSelf()) << "and flies on";
}

}  // namespace weapons3test
