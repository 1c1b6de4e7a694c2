/*
 * Follows the amulet round its cycle: cooling down, charged, fired by a hit on the hero,
 * shielding, then cooling down again. Firing sets the hero's immunity and parks the cooldown at a
 * huge value until the immunity has run out, so the tests read state, cd and the effects that are
 * out at times just before and after the 2 s mark.
 */
#include "battle/weapons/weapons1/amulet.h"

#include <gtest/gtest.h>

#include "data/store/data_base.h"
#include "tests/battle/weapons/weapons1_world.h"

namespace amulettest {

using battle::EquipmentAmulet;
using battle::HitDeta;
using State = battle::ActiveSkillBase::StateEnum;
using engine::Vector3;

class AmuletTest : public vesk_test::Weapons1World {
 protected:
  // The sample amulet: cooldown 8 s, duration 2 s.
  EquipmentAmulet* Charged() {
    EquipmentAmulet* amulet = Give<EquipmentAmulet>(kAmulet);
    RunToAttack(amulet);
    return amulet;
  }
  void HitHero() { hero->Hit(HitDeta{5}); }
};

TEST_F(AmuletTest, ChargesThenShieldsTheNextHitAndCoolsDownOnlyOnceTheImmunityEnds) {
  EquipmentAmulet* amulet = Give<EquipmentAmulet>(kAmulet);
  // Stops 0.1 s short of the 8 s cooldown, so neither the state nor the charged effect may have
  // changed yet.
  Run(7.9);
  EXPECT_EQ(amulet->state, State::冷却);
  EXPECT_FALSE(amulet->tex);

  RunToAttack(amulet);
  ASSERT_TRUE(amulet->tex);
  engine::GameObject* charged = amulet->tex->gameObject();
  EXPECT_EQ(OutCount("AmuletCharged"), 1u);
  hero->transform->SetPosition({2, 1, 0});
  Step();
  EXPECT_EQ(charged->transform()->position(), Vector3(2, 2, 0)) << "rides one unit above the hero";
  Run(3);
  EXPECT_EQ(amulet->state, State::攻击) << "charged until the hero is hit";

  // Read before the hit, as the amulet has to grant immunity before the 5 damage is applied.
  const float hp = Hp(hero);
  HitHero();
  EXPECT_FLOAT_EQ(hero->_damageImmuneTime, 2);
  EXPECT_EQ(Hp(hero), hp) << "the hit that fires the amulet is shielded";
  EXPECT_EQ(OutCount("AmuletShield"), 1u);
  EXPECT_EQ(sounds["护身符"], 1);
  EXPECT_FALSE(charged->activeSelf());
  EXPECT_EQ(amulet->state, State::冷却);

  HitHero();
  EXPECT_EQ(sounds["护身符"], 1) << "a second hit finds the amulet not charged";
  EXPECT_EQ(Hp(hero), hp);

  Run(1.9);
  EXPECT_GT(amulet->cd, 1000) << "idle while the immunity lasts";
  // 2.1 s after the hit the cooldown has been running for about 0.1 s, so roughly 7.9 of its 8 s
  // remain.
  Run(0.2);
  EXPECT_GT(amulet->cd, 7.5f) << "the cooldown counts from the immunity's end";
  EXPECT_LE(amulet->cd, 8);
  EXPECT_EQ(OutCount("AmuletShield"), 0u) << "the shield lives for the duration";

  // Charged again with the same effect; a hero already immune still fires it.
  RunToAttack(amulet);
  EXPECT_EQ(amulet->tex->gameObject(), charged);
  EXPECT_TRUE(charged->activeSelf());
  EXPECT_EQ(OutCount("AmuletCharged"), 1u);
  // This immunity comes from elsewhere and would absorb the hit by itself, which shows that the
  // amulet reacts to being hit and not to losing health.
  hero->GetBehaviour()->SetDamageImmune(10);
  HitHero();
  EXPECT_EQ(sounds["护身符"], 2);
  EXPECT_EQ(amulet->state, State::冷却);
}

TEST_F(AmuletTest, OnlyHeroThirteenGainsAttackWhileTheShieldHolds) {
  // The bonus value is present for both hits, so the role id alone makes the difference between 0
  // and 0.5.
  hero->roleCombineData.attributeValue = {0.5f};
  EquipmentAmulet* amulet = Charged();
  HitHero();
  EXPECT_FLOAT_EQ(loadout->allBouns.attackBonus, 0);

  // Lets the first immunity end, because the cooldown does not start before that.
  Run(2.1);
  RunToAttack(amulet);
  data::DataBase::CurrentData().roleInfo.player.roleID = 13;
  HitHero();
  EXPECT_FLOAT_EQ(loadout->allBouns.attackBonus, 0.5f);
  Run(1.9);
  EXPECT_FLOAT_EQ(loadout->allBouns.attackBonus, 0.5f);
  Run(0.2);
  EXPECT_FLOAT_EQ(loadout->allBouns.attackBonus, 0);
}

TEST_F(AmuletTest, DestroyCancelsThePendingCooldownRestart) {
  EquipmentAmulet* amulet = Charged();
  HitHero();
  amulet->Destroy();
  // Runs past the 2 s at which the restart was due. A restart that still came would bring cd down
  // to 8 or less.
  Run(3);
  EXPECT_EQ(amulet->state, State::冷却);
  EXPECT_GT(amulet->cd, 1000);
}

}  // namespace amulettest
