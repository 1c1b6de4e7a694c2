/*
 * Checks the slashes two blade weapons lay: their timing, placement, mirroring, damage, chance of
 * a repeat and cancellation. The timing tests bring the weapon to the start of an attack with
 * RunToAttack, which becomes time zero, then let Watch sample the pool once per 1/60 s frame and
 * turn newly seen objects into records. Those records are compared with positions and times worked
 * out from the hero's place and the weapon's range. The world and its sound counts are shared
 * within a test, so the test that loops over facings clears both before each round.
 */
#include "battle/weapons/weapons1/empty_blade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tests/battle/weapons/weapons1_world.h"

namespace emptybladetest {

using battle::EquipmentEmptyBlade;
using battle::EquipmentEmptyBladeAdvanced;
using State = battle::ActiveSkillBase::StateEnum;
using engine::Vector3;

class EmptyBladeTest : public vesk_test::Weapons1World {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  struct Slash {
    double time;
    Vector3 position;
    float right;  // x of the slash's right axis: 1 turned 0°, -1 turned 180°
    Vector3 scale;
    Vector3 hero;
  };
  // Steps `seconds` frame by frame, noting each slash when it is laid; `each` runs
  // before every frame.
  template <class Each>
  std::vector<Slash> Watch(const char* pool, double seconds, Each each) {
    std::vector<Slash> laid;
    // A slash is new when its object was not out one sample earlier. An object returned and taken
    // out again between two samples would be missed.
    std::set<engine::GameObject*> before;
    for (double t = 0; t < seconds; t += kFrame) {
      std::vector<engine::GameObject*> now = Out(pool);
      for (engine::GameObject* g : now) {
        if (before.count(g)) continue;
        engine::Transform* s = g->transform();
        laid.push_back({t, s->position(), s->right().x, s->localScale(), HeroAt()});
      }
      before = std::set<engine::GameObject*>(now.begin(), now.end());
      // Runs after this frame's slashes are recorded and before the world moves. A hero moved here
      // therefore changes only the slashes laid from the next step on, while the recorded ones
      // keep the place they were laid from.
      each(t, laid);
      Step();
    }
    return laid;
  }
};

TEST_F(EmptyBladeTest, ASeriesAlternatesSidesInRowsOfTwoByTheHerosFacing) {
  struct Case {
    float lastRotation;
    bool isF;
  };
  // -180 still belongs to the unflipped side, while -200 and 0 are flipped.
  for (Case c : {Case{-90, false}, Case{-180, false}, Case{0, true}, Case{-200, true}}) {
    SCOPED_TRACE(c.lastRotation);
    EXPECT_EQ(EquipmentEmptyBlade::FacingFlag(c.lastRotation), c.isF);
    level->ClearLevel();
    sounds.clear();
    hero->transform->SetPosition({0, 0, 0});
    GunRow(kEmptyBlade, 1).projectileNum = 4;
    hero->_lastRotation = c.lastRotation;
    auto* blade = Give<EquipmentEmptyBlade>(kEmptyBlade);
    RunToAttack(blade);
    double over = -1;
    // The hero walks on after the second slash: the later ones follow it.
    std::vector<Slash> laid = Watch("EmptyBladeAmmo", 0.5, [&](double t, const std::vector<Slash>& sofar) {
      if (sofar.size() == 2) hero->transform->SetPosition({0.5f, -1, 0});
      if (over < 0 && blade->state == State::冷却) over = t;
    });
    ASSERT_EQ(laid.size(), 4u);
    const float r = blade->GetAttackRange();
    for (std::size_t i = 0; i < laid.size(); ++i) {
      SCOPED_TRACE(i);
      const Slash& s = laid[i];
      const bool odd = i % 2 != 0;
      EXPECT_NEAR(s.time, 0.1 * static_cast<double>(i), 1.5 * kFrame);
      // The integer division makes the rows: slashes 0 and 1 lie at the hero's height, 2 and 3 one
      // range higher. With the hero moved to (0.5, -1), slash 3 is expected at (0.5, -1 + r).
      Vector3 expected = s.hero + Vector3(0, r * static_cast<float>(i / 2), 0);
      EXPECT_NEAR(s.position.x, expected.x, 1e-4f);
      EXPECT_NEAR(s.position.y, expected.y, 1e-4f);
      // Unflipped, the four slashes turn 0°, 180°, 0°, 180°; flipped, the order is reversed.
      const bool turned = c.isF ? !odd : odd;
      EXPECT_NEAR(s.right, turned ? -1 : 1, 1e-4f);
      EXPECT_EQ(s.scale, Vector3(r, c.isF ? -r : r, r));
    }
    EXPECT_EQ(laid[2].hero, Vector3(0.5f, -1, 0));
    // The last slash comes at 0.3 s and the cooldown one interval later, 4 x 0.1 s after the
    // start.
    EXPECT_NEAR(over, 0.4, 1.5 * kFrame);
    EXPECT_EQ(sounds["空刃"], 4);
  }
  Run(0.4);
  EXPECT_EQ(OutCount("EmptyBladeAmmo"), 0u) << "a slash lasts 0.35 s";
}

TEST_F(EmptyBladeTest, ASlashHitsEachEnemyItTouchesOnce) {
  GunRow(kEmptyBlade, 1).projectileNum = 2;
  hero->_lastRotation = -90;
  battle::EnemyEntity* right = Standing(kGolem, {1, 0, 0});
  battle::EnemyEntity* left = Standing(kGolem, {-1, 0, 0});
  battle::EnemyEntity* above = Standing(kGolem, {0, 3, 0});
  auto* blade = Give<EquipmentEmptyBlade>(kEmptyBlade);
  RunToAttack(blade);
  // Long enough for both slashes, at 0 and 0.1 s. Each stays out for many frames, so a loss of
  // exactly 12 also shows that it does not hit again.
  Run(0.5);
  EXPECT_FLOAT_EQ(Hp(right), 60 - 12) << "by slash 0, turned 0°";
  EXPECT_FLOAT_EQ(Hp(left), 60 - 12) << "by slash 1, turned 180°";
  EXPECT_FLOAT_EQ(Hp(above), 60);
}

TEST_F(EmptyBladeTest, TheEvolvedFormRepeatsWithTheLuckScaledChance) {
  GunRow(kEmptyBladeAdvanced, 1).probability = 0.3f;
  auto* blade = Give<EquipmentEmptyBladeAdvanced>(kEmptyBladeAdvanced);
  // Keeps the weapon from attacking by itself, so the only timers added are those of the Attack
  // calls below.
  blade->cd = 1e6f;
  ASSERT_EQ(blade->GetProjectileNum(), 1);
  for (float luck : {1.0f, 1.5f}) {
    SCOPED_TRACE(luck);
    loadout->allBouns.luckyincrease = luck - 1;
    ASSERT_FLOAT_EQ(loadout->GetLucky(), luck);
    const int attacks = 4000;
    int repeats = 0;
    for (int i = 0; i < attacks; ++i) {
      // No frame is stepped in the loop, so the timers never fire and the growth of the list shows
      // what one Attack scheduled: 2 entries without a repeat, 3 with one.
      std::size_t before = blade->timerIDList.size();
      blade->Attack();
      // One slash and AttackOver, and one more slash when repeated.
      if (blade->timerIDList.size() - before == 3) ++repeats;
    }
    // The expected shares are 0.3 and 0.45. Over 4000 attacks the standard deviation is below
    // 0.008, so 0.03 leaves more than three of them on either side.
    EXPECT_NEAR(static_cast<double>(repeats) / attacks, 0.3 * luck, 0.03);
    blade->Destroy();
  }
}

TEST_F(EmptyBladeTest, TheRepeatRunsWhileTheNextCooldownCountsAndDestroyCancelsIt) {
  GunRow(kEmptyBladeAdvanced, 1).probability = 1;
  GunRow(kEmptyBladeAdvanced, 1).projectileNum = 2;
  auto* blade = Give<EquipmentEmptyBladeAdvanced>(kEmptyBladeAdvanced);
  RunToAttack(blade);
  double over = -1;
  std::vector<Slash> laid = Watch("EmptyBladeAdvancedAmmo", 0.5, [&](double t, const std::vector<Slash>&) {
    if (over < 0 && blade->state == State::冷却) over = t;
  });
  ASSERT_EQ(laid.size(), 4u);
  for (std::size_t i = 0; i < laid.size(); ++i) EXPECT_NEAR(laid[i].time, 0.1 * static_cast<double>(i), 1.5 * kFrame);
  // Two slashes x 0.1 s: the cooldown starts at 0.2 s, while the repeated slashes at 0.2 and 0.3 s
  // are still to be laid.
  EXPECT_NEAR(over, 0.2, 1.5 * kFrame);

  RunToAttack(blade);
  const int heard = sounds["空刃"];
  blade->Destroy();
  Run(1);
  EXPECT_EQ(sounds["空刃"], heard);
  EXPECT_EQ(blade->state, State::攻击) << "its AttackOver was cancelled too";
}

}  // namespace emptybladetest
