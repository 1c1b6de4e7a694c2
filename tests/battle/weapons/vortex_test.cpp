/*
 * Checks the tornado, whirlwind and wind eye weapons in a stepped battle, and the pull step on its
 * own. The weapon tests arm a weapon, fire it, then read the projectiles under the ammo node, the
 * targets' positions and the hits they kept. Level rows are changed before the weapon is armed.
 * The expected positions and hit counts follow from the seconds run so far, so the order and
 * length of the runs matter.
 */
#include "battle/weapons/weapons3/vortex.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/entity/entity_ui.h"
#include "battle/level/battle_tools.h"
#include "tests/battle/equip/sample_weapon.h"
#include "tests/battle/weapons/weapons3_world.h"

namespace weapons3test {

using battle::EquipmentTornado;
using battle::EquipmentWhirlwind;
using battle::EquipmentWindEye;
using battle::TornadoAmmoRef;
using battle::WhirlwindAmmoRef;
using battle::WindEyeAmmoRef;
using engine::Vector3;
using vesk_test::Weapons3Target;

constexpr int32_t kTornado = 10131;
constexpr int32_t kWhirlwind = 10141;
constexpr int32_t kWindEye = 10151;
constexpr int32_t kBoss = 3001;  // may not be pulled

class VortexTest : public vesk_test::Weapons3World {
 protected:
  void SetUp() override { StartWithHero(); }
  static battle::EntityUI* ViewOf(Weapons3Target* t) { return t->GetBehaviour(); }
  // Fires the weapon once, now.
  void FireOnce(battle::ActiveSkillBase* weapon) {
    // A cooldown of 0 lets the weapon attack in the next frame. The huge cooldown afterwards keeps
    // a second volley out of the test; it is set only once the weapon is cooling down, so one that
    // is still attacking is left to finish.
    weapon->cd = 0;
    Step();
    if (weapon->state == battle::ActiveSkillBase::StateEnum::冷却) weapon->cd = 1e6f;
  }
};

TEST_F(VortexTest, APullMovesAUnitThatMayBePulledTowardTheCentreAtMostItsStep) {
  Weapons3Target* zombie = Target({3, 0, 0});
  Weapons3Target* boss = Target({0, 3, 0}, kBoss);
  Weapons3Target* dying = Target({-3, 0, 0});
  Settle();
  dying->_hp = 0;
  struct Case {
    const char* name;
    Weapons3Target* unit;
    float step;
    Vector3 to;
  };
  // The cases run in order on the same units, so each starts where the last one left the zombie:
  // at 3, then at 2 after a step of 1, then at 0, since a step of 5 is cut to the 2 that remain.
  const std::vector<Case> cases = {
      {"a pull speed of 0 leaves it", zombie, 0, {3, 0, 0}},
      {"one step toward the centre", zombie, 1, {2, 0, 0}},
      {"a step past the centre lands on it", zombie, 5, {0, 0, 0}},
      {"on the centre it stays", zombie, 1, {0, 0, 0}},
      {"a boss may not be pulled", boss, 1, {0, 3, 0}},
      {"nor a dying unit", dying, 1, {-3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    battle::weapons3::PullToward(ViewOf(c.unit), {0, 0, 0}, c.step);
    EXPECT_NEAR(c.unit->position().x, c.to.x, 1e-5f);
    EXPECT_NEAR(c.unit->position().y, c.to.y, 1e-5f);
  }
}

TEST_F(VortexTest, ATornadoPullsStrikesWhatItTouchesOnItsIntervalAndLeavesEmptyAfterItsDuration) {
  // Level 1: attack 4, range 0.2 (scale 1.2), duration 4, pull 3 units/s, a strike
  // every 0.5 s. It stands still here (speed 0), away from the hero.
  GunRow(kTornado, 1).projectileSpeed = 0;
  const Vector3 c(0, 5, 0);
  auto* tornado = Arm<EquipmentTornado>(kTornado);
  FireOnce(tornado);
  std::vector<TornadoAmmoRef*> out = Out<TornadoAmmoRef>();
  ASSERT_EQ(out.size(), 1u);
  TornadoAmmoRef* t = out[0];
  t->transform()->SetPosition(c);
  EXPECT_FLOAT_EQ(t->transform()->localScale().x, 1.2f);
  Weapons3Target* inside = Target(c + Vector3(1, 0, 0));
  Weapons3Target* boss = Target(c + Vector3(0, -1.65f, 0), kBoss);  // big: its edge is inside
  Weapons3Target* outside = Target(c + Vector3(3, 0, 0));
  Run(0.2);
  // Three units a second for 0.2 s bring the unit from 1 to 0.4 off the centre. The tolerance is
  // just over one frame's pull, 0.05 at 60 frames a second.
  EXPECT_NEAR(inside->position().x, 1 - 3 * 0.2f, 0.06f) << "pulled at 3 units/s";
  EXPECT_EQ(boss->position(), c + Vector3(0, -1.65f, 0));
  EXPECT_EQ(outside->position(), c + Vector3(3, 0, 0));
  EXPECT_TRUE(inside->hits.empty());
  // By 0.4 s the pull could cover 1.2, more than the starting distance of 1, so the unit sits
  // exactly on the centre and is compared without a tolerance.
  Run(0.2);
  EXPECT_EQ(inside->position(), c) << "on the centre";
  // 0.55 s in total: past the first strike at 0.5 but short of the second at 1.0, which the later
  // run of 0.5 s takes in.
  Run(0.15);
  ASSERT_EQ(inside->hits.size(), 1u) << "the first strike 0.5 s after placing";
  EXPECT_EQ(boss->hits.size(), 1u) << "struck while in contact, though not pulled";
  EXPECT_TRUE(outside->hits.empty());
  EXPECT_FLOAT_EQ(inside->hits[0].damage, 4);
  Run(0.5);
  EXPECT_EQ(inside->hits.size(), 2u);
  // The list holds units in contact whether or not they may be pulled: the boss counts, the
  // outside target does not.
  EXPECT_EQ(t->logic->monList.size(), 2u);

  // Brings the total to 4.55 s, past the duration of 4.
  Run(3.5);
  EXPECT_EQ(Busy("TornadoAmmo"), 0u) << "back after its duration";
  EXPECT_TRUE(t->logic->monList.empty()) << "a pooled tornado holds no units";
  FireOnce(tornado);
  ASSERT_EQ(Out<TornadoAmmoRef>().size(), 1u);
  EXPECT_EQ(Out<TornadoAmmoRef>()[0], t) << "the same object again";
  EXPECT_TRUE(t->logic->monList.empty());
}

TEST_F(VortexTest, ATornadoStrengthensOtherProjectilesPassingThroughButNoTornado) {
  GunRow(kTornado, 1).projectileSpeed = 0;
  GunRow(kTornado, 1).projectileNum = 2;
  auto* tornado = Arm<EquipmentTornado>(kTornado);
  auto* gun = loadout->AddActiveSkill(kGun);
  // Keeps the gun from firing shots of its own. The one shot in this test is popped and set up by
  // hand, with a lifetime that outlasts it.
  gun->cd = 1e6f;
  FireOnce(tornado);
  engine::GameObject* g = framework::ObjectPool::Pop("SampleAmmo", {3, 0, 0}, engine::QuaternionIdentity(),
                                                      loadout->ammoObj());
  auto* shot = g->GetComponent<vesk_test::SampleAmmoRef>()->logic.Get();
  shot->SetData(gun, 0);
  shot->lifeTime = 1e6f;
  // Baselines, taken while the shot is still 3 units away from the tornadoes.
  const float plainAttack = gun->GetAttack(&shot->allTempBouns, 0);
  const float plainSpeed = shot->Speed();
  Step(2);
  EXPECT_TRUE(shot->tempBounsList.empty());
  g->transform()->SetPosition({0, 0, 0});  // into both tornadoes
  Step(2);
  ASSERT_EQ(shot->tempBounsList.count("Tornado"), 1u);
  EXPECT_EQ(shot->tempBounsList.size(), 1u) << "renewed, not stacked";
  // The two frames since the shot moved in could take only about 0.03 off the timer, which the
  // tolerance covers.
  EXPECT_NEAR(shot->tempBounsTimer.at("Tornado"), 99, 0.1f);
  EXPECT_FLOAT_EQ(gun->GetAttack(&shot->allTempBouns, 0), plainAttack * 1.2f);
  EXPECT_FLOAT_EQ(shot->Speed(), plainSpeed * 1.2f);
  // Both tornadoes cover the origin and so overlap each other, yet neither may carry the bonus.
  for (TornadoAmmoRef* t : Out<TornadoAmmoRef>()) EXPECT_TRUE(t->logic->tempBounsList.empty());
}

TEST_F(VortexTest, AWhirlwindDragsAndStrikesWhatItCaughtUntilItLeavesTheScreen) {
  // Slower than its pull, so a caught unit keeps up.
  GunRow(kWhirlwind, 1).projectileSpeed = 1;
  auto* whirlwind = Arm<EquipmentWhirlwind>(kWhirlwind);
  FireOnce(whirlwind);
  ASSERT_EQ(Out<WhirlwindAmmoRef>().size(), 1u);
  WhirlwindAmmoRef* w = Out<WhirlwindAmmoRef>()[0];
  const Vector3 heading = w->transform()->up();
  Weapons3Target* caught = Target({0, 0, 0});
  // 1.2 s takes in the strikes at 0.5 and 1.0 but not the one at 1.5. At 1 unit a second the
  // whirlwind covers 1.2 units in that time, which is how far the unit must have moved along the
  // heading.
  Run(1.2);
  ASSERT_EQ(w->logic->monList.size(), 1u);
  EXPECT_EQ(caught->hits.size(), 2u) << "every 0.5 s";
  EXPECT_FLOAT_EQ(caught->hits[0].damage, 5);
  EXPECT_NEAR(glm::dot(caught->position(), heading), 1.2f, 0.1f) << "dragged along";
  ASSERT_TRUE(RunUntil([&] { return Busy("WhirlwindAmmo") == 0; }, 12)) << "gone at the edge";
  EXPECT_TRUE(w->logic->monList.empty());
  EXPECT_TRUE(w->logic->isPush);

  // One whose weapon left the loadout would never reach the edge: it goes at once.
  FireOnce(whirlwind);
  ASSERT_EQ(Busy("WhirlwindAmmo"), 1u);
  loadout->ResetSkill();
  Step(2);
  EXPECT_EQ(Busy("WhirlwindAmmo"), 0u);
}

TEST_F(VortexTest, WindEyesAppearEveryHalfSecondOnScreenPullAndNeverHurt) {
  // Level 5: three eyes, range 0.6 (scale 1.6), 4 units/s, 4.2 s each.
  auto* eye = Arm<EquipmentWindEye>(kWindEye, 5);
  eye->cd = 0;
  Step(2);
  std::vector<std::size_t> counts;
  // Samples at about 0, 0.5, 1.0 and 1.5 s, so the last count shows that no fourth eye follows.
  for (int i = 0; i < 4; ++i) {
    counts.push_back(Out<WindEyeAmmoRef>().size());
    Run(0.5);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 3}));
  EXPECT_EQ(eye->state, battle::ActiveSkillBase::StateEnum::冷却) << "0.5 s after the last";
  // Holds back the next volley, whose eyes would still be out when the pool is checked at the end.
  eye->cd = 1e6f;
  WindEyeAmmoRef* first = Out<WindEyeAmmoRef>()[0];
  EXPECT_FALSE(battle::BoundaryDetection(first->transform()->position()));
  EXPECT_FLOAT_EQ(first->transform()->localScale().x, 1.6f);
  const Vector3 centre(0, 5, 0);  // away from the hero and the screen's edges
  first->transform()->SetPosition(centre);
  Weapons3Target* near = Target(centre + Vector3(0.8f, 0, 0));
  // Four units a second for 0.4 s could cover 1.6, twice the starting distance of 0.8, so the
  // target has time to arrive.
  Run(0.4);
  EXPECT_LT(glm::length(near->position() - centre), 0.01f) << "pulled onto the centre";
  EXPECT_TRUE(near->hits.empty());
  // About 5.4 s have passed after this. The third eye came out near 1.0 s and lasts 4.2, so it is
  // gone by about 5.2.
  Run(3);
  EXPECT_EQ(Busy("WindEyeAmmo"), 0u) << "each back after its duration";
}

}  // namespace weapons3test
