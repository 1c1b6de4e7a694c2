/*
 * Keeps one black hole aura alive round the hero and checks its strikes, its size and its end. The
 * weapon stays in its attack state once the aura is out, so its short cooldown never makes
 * another. The aura grows or shrinks with the hero's movement state, and its drawn scale is
 * nowSize times the weapon's current range.
 */
#include "battle/weapons/weapons1/black_hole.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/battle/weapons/weapons1_world.h"

namespace blackholetest {

using battle::BlackHoleAmmoLogic;
using battle::EntityState;
using battle::EquipmentBlackHole;
using engine::Vector3;

class BlackHoleTest : public vesk_test::Weapons1World {
 protected:
  // The sample black hole (cooldown 0.5 s, attack 3, range 0.5 + 1) and its aura.
  BlackHoleAmmoLogic* Aura() {
    hole = Give<EquipmentBlackHole>(kBlackHole);
    RunToAttack(hole);
    std::vector<battle::BlackHoleAmmoRef*> auras = OutViews<battle::BlackHoleAmmoRef>("BlackHoleAmmo");
    // An EXPECT, because an ASSERT cannot leave a function that returns a value. With no aura the
    // result is null, which the callers check.
    EXPECT_EQ(auras.size(), 1u);
    return auras.empty() ? nullptr : auras[0]->logic.Get();
  }
  static float Scale(BlackHoleAmmoLogic* aura) { return aura->viewRef->transform()->localScale().x; }

  EquipmentBlackHole* hole = nullptr;
};

TEST_F(BlackHoleTest, OneAuraForTheBattleStrikesEveryEnemyInsideOnceASecond) {
  battle::EnemyEntity* near = Standing(kGolem, {1.5f, 1, 0});
  battle::EnemyEntity* far = Standing(kGolem, {5, 1, 0});
  BlackHoleAmmoLogic* aura = Aura();
  ASSERT_NE(aura, nullptr);
  Run(0.95);
  EXPECT_FLOAT_EQ(Hp(near), 60) << "the first strike comes a second after the aura";
  // 1.05 s after the cast exactly one strike of 3 has landed, so 60 becomes 57.
  Run(0.1);
  EXPECT_FLOAT_EQ(Hp(near), 57);
  Run(1);
  EXPECT_FLOAT_EQ(Hp(near), 54);
  EXPECT_FLOAT_EQ(Hp(far), 60);

  // Twenty times the 0.5 s cooldown, so a weapon that kept cooling down would have cast again many
  // times.
  Run(10);
  EXPECT_EQ(OutCount("BlackHoleAmmo"), 1u) << "never a second aura";
  EXPECT_EQ(hole->state, battle::ActiveSkillBase::StateEnum::攻击);
  hero->transform->SetPosition({-2, 3, 0});
  Step();
  EXPECT_EQ(aura->viewRef->transform()->position(), Vector3(-2, 4, 0)) << "one unit above the hero";

  loadout->ResetSkill();
  Step();
  EXPECT_EQ(OutCount("BlackHoleAmmo"), 0u) << "an aura whose weapon is gone goes back to its pool";
}

TEST_F(BlackHoleTest, GrowsWhileTheHeroStandsAndShrinksWhileItMovesExceptForHeroNine) {
  BlackHoleAmmoLogic* aura = Aura();
  ASSERT_NE(aura, nullptr);
  const float range = hole->GetAttackRange();
  // The size starts at 1 and gains a third per second: 1 + 1.5 / 3 = 1.5.
  Run(1.5);
  EXPECT_NEAR(aura->nowSize, 1.5f, 0.02f) << "a third of the time standing";
  Run(2);
  EXPECT_FLOAT_EQ(aura->nowSize, 2) << "up to maxSize";
  EXPECT_FLOAT_EQ(Scale(aura), 2 * range);

  hero->SwitchState(EntityState::Move);
  // Moving costs a full unit per second, three times the rate of growth, so half a second takes 2
  // down to 1.5.
  Run(0.5);
  EXPECT_NEAR(aura->nowSize, 1.5f, 0.02f);
  Run(1);
  EXPECT_FLOAT_EQ(aura->nowSize, 1) << "not below 1";

  // The hero is still in the Move state, so the growth that follows comes from the id alone.
  hero->roleCombineData.id = 9;
  Run(1.5);
  EXPECT_NEAR(aura->nowSize, 1.5f, 0.02f) << "hero nine's aura grows also while it moves";

  // A range gained now applies to the live aura in the next frame.
  GunRow(kBlackHole, 1).attackRange = 2;
  Step();
  EXPECT_NEAR(Scale(aura), aura->nowSize * 3, 1e-4f);
}

}  // namespace blackholetest
