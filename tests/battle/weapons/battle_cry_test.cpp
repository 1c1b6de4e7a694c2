/*
 * Casts the battle cry among placed enemies and reads the hero's healing, the ring and, for the
 * evolved form, the strikes and spikes. Healing counts the enemies inside a circle round the hero,
 * while the ring is drawn one unit higher, so the two centres must not be confused. The hero
 * starts at 20 hp to leave room for the heal.
 */
#include "battle/weapons/weapons1/battle_cry.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/battle/weapons/weapons1_world.h"

namespace battlecrytest {

using battle::EquipmentBattleCry;
using engine::Vector3;

class BattleCryTest : public vesk_test::Weapons1World {
 protected:
  // The hero hurt, so that heals show.
  void Hurt() { hero->_hp = 20; }
};

// The sample ring: radius 2 at scale 1, range 0.5 + 1, so 3 units round the hero.
TEST_F(BattleCryTest, HealsPerEnemyInTheCircleRoundTheHeroUpToTheCap) {
  struct Case {
    const char* name;
    std::vector<Vector3> enemies;
    float heal;
  };
  // At 2 per enemy, three inside heal 6, and six would heal 12 but stop at the cap of 10.
  const std::vector<Case> cases = {
      {"no enemy", {}, 0},
      {"three in, two out", {{1, 0, 0}, {-2, 0, 0}, {0, -2, 0}, {5, 0, 0}, {0, 7, 0}}, 6},
      {"six in: capped", {{1, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, -1.5f, 0}, {0, 1.5f, 0}}, 10},
      // (0, -3.2) touches the hero's circle, not one round the drawn ring; (0, 3.6) the other way.
      {"round the hero, not the ring", {{0, -3.2f, 0}, {0, 3.6f, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the enemies, weapon and rings of the previous case, and the sound counts are reset
    // with them, since every case expects counts from zero.
    level->ClearLevel();
    sounds.clear();
    // The heal per enemy and the cap, put into the row before the weapon is given.
    GunRow(kBattleCry, 1).specialProperties = {2, 10};
    for (Vector3 at : c.enemies) Standing(kGolem, at);
    Hurt();
    auto* cry = Give<EquipmentBattleCry>(kBattleCry);
    RunToAttack(cry);
    EXPECT_FLOAT_EQ(Hp(hero), 20 + c.heal);
    EXPECT_EQ(sounds["生命回复"], c.heal > 0 ? 1 : 0) << "no heal, no number";
    EXPECT_EQ(sounds["战吼"], 1);
  }
}

TEST_F(BattleCryTest, TheRingStandsOverTheCastForItsDurationAndCastsOnEveryCooldown) {
  auto* cry = Give<EquipmentBattleCry>(kBattleCry);
  RunToAttack(cry);
  std::vector<engine::GameObject*> rings = Out("BattleCryAmmo");
  ASSERT_EQ(rings.size(), 1u);
  const float range = cry->GetAttackRange();
  EXPECT_EQ(rings[0]->transform()->position(), Vector3(0, 1, 0));
  EXPECT_EQ(rings[0]->transform()->localScale(), Vector3(range, range, range));
  EXPECT_EQ(cry->state, battle::ActiveSkillBase::StateEnum::冷却) << "the cooldown restarts at once";

  hero->transform->SetPosition({3, 0, 0});
  // 0.4 s and then 0.2 s more fall on either side of the ring's 0.5 s life.
  Run(0.4);
  EXPECT_EQ(rings[0]->transform()->position(), Vector3(0, 1, 0)) << "it does not follow the hero";
  Run(0.2);
  EXPECT_EQ(OutCount("BattleCryAmmo"), 0u) << "gone after its 0.5 s";
  Run(3);
  EXPECT_EQ(sounds["战吼"], 2);
}

TEST_F(BattleCryTest, TheEvolvedRingStrikesEachEnemyInsideOnceRaisesASpikeAndCountsTheKilled) {
  battle::EnemyEntity* zombies[] = {Standing(kZombie, {1, 0, 0}), Standing(kZombie, {-1.5f, 0.5f, 0}),
                                    Standing(kZombie, {0, -2, 0})};
  battle::EnemyEntity* golem = Standing(kGolem, {1, 1, 0});
  battle::EnemyEntity* far = Standing(kGolem, {5, 5, 0});
  Hurt();
  auto* cry = Give<EquipmentBattleCry>(kBattleCryAdvanced);
  RunToAttack(cry);

  // The heal must be worked out from the enemies found inside, not from those left alive: three of
  // the four die, yet the hero gains 4 x 1.5 = 6.
  for (battle::EnemyEntity* zombie : zombies) EXPECT_LE(Hp(zombie), 0) << "12 against 10 hp";
  EXPECT_FLOAT_EQ(Hp(golem), 60 - 12) << "struck once";
  EXPECT_FLOAT_EQ(Hp(far), 60);
  EXPECT_EQ(OutCount("BattleCrySpike"), 4u);
  EXPECT_EQ(sounds["渐次战吼地刺"], 1);
  EXPECT_FLOAT_EQ(Hp(hero), 20 + 4 * 1.5f) << "the killed count too";
  Run(1.1);
  EXPECT_EQ(OutCount("BattleCrySpike"), 0u);
  EXPECT_FLOAT_EQ(Hp(golem), 60 - 12) << "a ring strikes only when cast";

  // Nothing inside: no strike, no spike, no heal.
  golem->transform->SetPosition({6, -3, 0});
  Run(3);
  EXPECT_EQ(sounds["战吼"], 2);
  EXPECT_EQ(sounds["渐次战吼地刺"], 1);
}

}  // namespace battlecrytest
