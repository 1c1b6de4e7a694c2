/*
 * Casts the hands that stand round the hero and checks what they strike when their second is over.
 * A hand gathers the enemies it touches in its targets and deals damage at its end, so tests place
 * or move enemies, step two frames to have the touch recorded, and then run past the end. A kill
 * sets off a blast that harms others but starts no further blast. What became of an enemy between
 * touch and strike decides whether it is hit.
 */
#include "battle/weapons/weapons1/blasphemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/battle/weapons/weapons1_world.h"

namespace blasphemytest {

using battle::Blasphemy;
using battle::BlasphemyRef;
using battle::HitDeta;
using engine::Vector3;

class BlasphemyTest : public vesk_test::Weapons1World {
 protected:
  // The sample weapon (attack 14, duration 1 s, blast radius 2) cast once: its hands.
  std::vector<BlasphemyRef*> Cast() {
    weapon = Give<Blasphemy>(kBlasphemy);
    RunToAttack(weapon);
    return OutViews<BlasphemyRef>("BlasphemyHand");
  }
  // Where a hand touches: the centre of its collider.
  static Vector3 Palm(BlasphemyRef* hand) { return hand->transform()->TransformPoint({0, 1.4f, 0}); }
  // A point `by` units further out from the hero than the hand's palm.
  Vector3 Beyond(BlasphemyRef* hand, float by) const {
    // The hands stand one unit above the hero, so outward is measured from there and not from the
    // hero's own position.
    Vector3 centre = HeroAt() + Vector3(0, 1, 0);
    return Palm(hand) + engine::Vector3Normalized(Palm(hand) - centre) * by;
  }

  Blasphemy* weapon = nullptr;
};

TEST_F(BlasphemyTest, HandsRingTheHeroEvenlyAndFollowIt) {
  GunRow(kBlasphemy, 1).projectileNum = 3;
  std::vector<BlasphemyRef*> hands = Cast();
  ASSERT_EQ(hands.size(), 3u);
  EXPECT_EQ(sounds["亵渎之手"], 1);
  EXPECT_EQ(weapon->state, battle::ActiveSkillBase::StateEnum::冷却);
  std::vector<float> angles;
  for (BlasphemyRef* hand : hands) {
    // Brings angles into 0 to 360, so that -30 becomes 330 and the sorted list has even gaps.
    angles.push_back(std::fmod(hand->transform()->eulerAngles().z + 360, 360.0f));
    EXPECT_EQ(hand->transform()->position(), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(hand->transform()->localScale().x, weapon->GetAttackRange());
  }
  std::sort(angles.begin(), angles.end());
  EXPECT_NEAR(angles[1] - angles[0], 120, 0.01f);
  EXPECT_NEAR(angles[2] - angles[1], 120, 0.01f);

  hero->transform->SetPosition({1, -2, 0});
  Step();
  for (BlasphemyRef* hand : hands) EXPECT_EQ(hand->transform()->position(), Vector3(1, -1, 0));
}

TEST_F(BlasphemyTest, AtItsEndAHandStrikesWhatItTouchedAndAKillBlastsWithoutChaining) {
  std::vector<BlasphemyRef*> hands = Cast();
  ASSERT_EQ(hands.size(), 2u);
  battle::EnemyEntity* touched = Standing(kZombie, Palm(hands[0]));
  // 1.2 units from the touched zombie, inside the blast radius of 2 but meant to be out of the
  // hand's own reach.
  battle::EnemyEntity* blasted = Standing(kZombie, Beyond(hands[0], 1.2f));
  // 3 units from the first kill is outside its blast, but only 1.8 from the blasted zombie, so a
  // second blast would reach this golem and give the chain away.
  battle::EnemyEntity* beyondBlast = Standing(kGolem, Beyond(hands[0], 3));
  battle::EnemyEntity* survivor = Standing(kGolem, Palm(hands[1]));
  Run(0.9);
  EXPECT_FLOAT_EQ(Hp(touched), 10) << "struck only at the hand's end";
  EXPECT_FLOAT_EQ(Hp(survivor), 60);

  Run(0.2);
  EXPECT_LE(Hp(touched), 0);
  EXPECT_FLOAT_EQ(Hp(survivor), 60 - 14) << "struck once, no blast";
  EXPECT_LE(Hp(blasted), 0) << "the blast round the killed one";
  EXPECT_FLOAT_EQ(Hp(beyondBlast), 60) << "a blast's kill does not blast in turn";
  EXPECT_EQ(sounds["亵渎之手爆炸"], 1);
  std::vector<engine::GameObject*> blasts = Out("BlasphemyBlast");
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_FLOAT_EQ(blasts[0]->transform()->localScale().x, 2) << "scaled to its radius";
  EXPECT_EQ(OutCount("BlasphemyHand"), 0u);
  Run(0.5);
  EXPECT_EQ(OutCount("BlasphemyBlast"), 0u);
}

TEST_F(BlasphemyTest, AnEnemyTouchedByTwoHandsIsStruckByEach) {
  std::vector<BlasphemyRef*> hands = Cast();
  ASSERT_EQ(hands.size(), 2u);
  battle::EnemyEntity* golem = Standing(kGolem, Palm(hands[0]));
  // Two frames for the first hand to record the golem before it moves on. Leaving the palm must
  // not take it out of that hand's targets.
  Step(2);
  golem->transform->SetPosition(Palm(hands[1]));
  Step(2);
  ASSERT_EQ(hands[0]->targets.size(), 1u);
  ASSERT_EQ(hands[1]->targets.size(), 1u);
  Run(1);
  EXPECT_FLOAT_EQ(Hp(golem), 60 - 2 * 14);
}

// Only an enemy still normal, in the life it touched the hand in, is struck: a dead
// one is not killed again, an object reused as another enemy is not struck, and an
// enemy off screen is left alone.
TEST_F(BlasphemyTest, OnlyTouchedEnemiesStillNormalInTheSameLifeAreStruck) {
  std::vector<BlasphemyRef*> hands = Cast();
  ASSERT_EQ(hands.size(), 2u);
  battle::EnemyEntity* killed = Standing(kZombie, Palm(hands[0]));
  battle::EnemyEntity* away = Standing(kGolem, Palm(hands[1]));
  Step(2);
  // Dies while the hand still lists it. The next zombie then takes the same object from the pool,
  // so the pointer alone cannot tell the two lives apart.
  killed->GetBehaviour()->Hit(HitDeta{100});
  battle::EnemyEntity* reused = Standing(kZombie, {-4, -6, 0});
  ASSERT_EQ(reused, killed) << "the pooled view keeps its logic";
  away->transform->SetPosition({30, 0, 0});
  // Past the hands' end. Unstruck, the new zombie keeps its 10 hp, and without a kill there is no
  // blast sound.
  Run(1.2);
  EXPECT_FLOAT_EQ(Hp(reused), 10);
  EXPECT_FLOAT_EQ(Hp(away), 60);
  EXPECT_EQ(sounds["亵渎之手爆炸"], 0);
}

TEST_F(BlasphemyTest, TwoHandsHoldingTheLastBossWinTheLevelOnce) {
  // Sets the stage to the number of boss stages, so this boss counts as the last one and its death
  // wins the level.
  level->bossStage = static_cast<int32_t>(level->levelDefine->bossStageTime.size());
  level->InitialPositionConstraint(hero->transform.Get());
  std::vector<BlasphemyRef*> hands = Cast();
  ASSERT_EQ(hands.size(), 2u);
  battle::EnemyEntity* boss = Standing(kBoss, Beyond(hands[0], 0.5f));
  Step(2);
  boss->transform->SetPosition(Beyond(hands[1], 0.5f));
  Step(2);
  ASSERT_EQ(hands[0]->targets.size(), 1u);
  ASSERT_EQ(hands[1]->targets.size(), 1u);
  // Less than the 14 damage of one hand, so the first hand kills the boss and the second finds it
  // already dead. A second death would raise the counter to 2.
  boss->_hp = 10;
  Run(1);
  EXPECT_EQ(level->deathBossEnmeyNumber, 1);
  // Leaves time for the win to be announced, so that a repeated announcement would show in the
  // event count.
  Run(6);
  EXPECT_TRUE(level->isCom);
  EXPECT_EQ(std::count(sdk_.events.begin(), sdk_.events.end(), "Level Level_101=关卡胜利"), 1);
  EXPECT_EQ(level->deathBossEnmeyNumber, 1);
}

}  // namespace blasphemytest
