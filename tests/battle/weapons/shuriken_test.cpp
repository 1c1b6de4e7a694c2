/*
 * Follows thrown blades from the cooldown through the outward flight, the turn and the way home
 * into the pool. Hits are counted on stationary targets, so a target struck on both legs shows
 * two. Tests that need a single throw set the cooldown to zero for one step and then push it far
 * out, because a second blade would spoil the counts and keep the pool busy.
 */
#include "battle/weapons/weapons3/shuriken.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/battle/weapons/weapons3_world.h"

namespace weapons3test {

using battle::EquipmentShuriken;
using battle::ShurikenAdvancedAmmoRef;
using battle::ShurikenAmmoRef;
using engine::Vector3;
using vesk_test::Weapons3Target;

constexpr int32_t kShuriken = 10081;
constexpr int32_t kShurikenAdvanced = 10082;

class ShurikenTest : public vesk_test::Weapons3World {
 protected:
  void SetUp() override { StartWithHero(); }
};

TEST_F(ShurikenTest, AThrowIsAFanAlongTheAimScaledByTheRangeOnItsCooldown) {
  // Level 3: two blades, range 0.1, cooldown 1.35; nothing to aim at, so along the
  // hero's facing (0).
  auto* shuriken = Arm<EquipmentShuriken>(kShuriken, 3);
  ASSERT_NE(shuriken, nullptr);
  Run(1.3);
  EXPECT_TRUE(Out<ShurikenAmmoRef>().empty());
  Run(0.1);
  std::vector<ShurikenAmmoRef*> blades = Out<ShurikenAmmoRef>();
  ASSERT_EQ(blades.size(), 2u);
  EXPECT_EQ(sounds["手里剑"], 1);
  EXPECT_NEAR(blades[0]->transform()->localEulerAngles().z, 0, 1e-3f);
  // The second blade is ten degrees to the other side of zero, which the Euler angle reports as
  // 350.
  EXPECT_NEAR(blades[1]->transform()->localEulerAngles().z, 350, 1e-3f) << "−10 degrees";
  EXPECT_NEAR(blades[0]->transform()->localScale().x, 1.1f, 1e-5f);
  EXPECT_EQ(blades[0]->logic->penetrateNum, 2);
  // The clock now stands at 2.75 s; throws at about 1.35 and 2.7 s fit only if the cooldown starts
  // again at once and does not wait for the blades' return.
  Run(1.35);
  EXPECT_EQ(sounds["手里剑"], 2) << "the cooldown restarts at the throw";

  // Out to the edge, back to the hero and into the pool within 1 unit of it.
  shuriken->cd = 1e6f;
  ASSERT_TRUE(RunUntil([&] { return Busy("ShurikenAmmo") == 0; }, 6));
}

TEST_F(ShurikenTest, ABladeThrownOutwardAtTheEdgeTurnsBackInItsFirstFrame) {
  ResourceRow(kShuriken).towards = {0, 1};  // along the hero's facing
  hero->_lastRotation = -90;                // to the right
  // Near enough to the edge for one frame of flight to reach it: the blade leaves outward in the
  // first step and turns in the second.
  level->player->transform()->SetPosition({5.3f, 0, 0});
  auto* shuriken = Arm<EquipmentShuriken>(kShuriken);
  shuriken->cd = 0;
  Step();
  ASSERT_EQ(Out<ShurikenAmmoRef>().size(), 1u);
  auto* blade = Out<ShurikenAmmoRef>()[0];
  EXPECT_FALSE(blade->logic->isBack);
  Step();
  EXPECT_TRUE(blade->logic->isBack);
  EXPECT_GT(blade->transform()->position().x, 5.4f);
}

TEST_F(ShurikenTest, ANormalBladeTurnsBackPastItsPierceCountAndHitsOnBothLegs) {
  struct Case {
    const char* name;
    int32_t resource;
    float pierce;
    std::vector<std::size_t> hits;  // per target, from the hero outwards
    float damage;
  };
  // With a count of 2, the targets at 2 and 3 use it up and the hit at 4 goes past it. The blade
  // turns there, never reaches the one at 5, and strikes 3 and 2 again on its way to the hero.
  const std::vector<Case> cases = {
      {"pierce 0: back at the first hit", kShuriken, 0, {1, 0, 0, 0}, 8},
      {"pierce 2: back at the third, hitting the first two again", kShuriken, 2, {2, 2, 1, 0}, 8},
      {"evolved: no count, out to the edge and back", kShurikenAdvanced, 2, {2, 2, 2, 2}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GunRow(c.resource, 1).specialProperties = {c.pierce};
    std::vector<Weapons3Target*> targets;
    for (float y : {2.0f, 3.0f, 4.0f, 5.0f}) targets.push_back(Target({0, y, 0}));
    Settle();
    battle::ActiveSkillBase* weapon = loadout->AddActiveSkill(c.resource);
    weapon->cd = 0;
    Step();
    weapon->cd = 1e6f;  // one throw
    // The two forms keep their blades in separate pools, and the flight is over when the right one
    // has no busy object.
    const std::string pool = c.resource == kShuriken ? "ShurikenAmmo" : "ShurikenAdvancedAmmo";
    ASSERT_EQ(Busy(pool), 1u);
    ASSERT_TRUE(RunUntil([&] { return Busy(pool) == 0; }, 5)) << "home again";
    for (std::size_t i = 0; i < targets.size(); ++i) {
      EXPECT_EQ(targets[i]->hits.size(), c.hits[i]) << "target " << i;
      for (const auto& hit : targets[i]->hits) {
        EXPECT_FLOAT_EQ(hit.damage, c.damage);
        EXPECT_FLOAT_EQ(hit.repelForce, 0.5f);
      }
    }
    // Weapon and targets both go, so the next case's blade meets only its own four targets.
    loadout->ResetSkill();
    for (Weapons3Target* t : targets) framework::ObjectPool::Push(t->transform->gameObject());
  }
}

}  // namespace weapons3test
