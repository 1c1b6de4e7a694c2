/*
 * Fires the card weapon at set moments and checks the headings of its fan, the bounce and lifetime
 * of a card, and which drops the evolved card collects. Most throws are made by calling the
 * weapon's firing method directly, with its cooldown pushed far out so that no throw of its own
 * disturbs the counts. The drop test also needs an entity manager on the level, since that creates
 * the orbs and the gold.
 */
#include "battle/weapons/weapons2/poker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/entity_manager/entity_manager.h"
#include "battle/pickups/drop_out_item.h"
#include "tests/battle/weapons/weapons2_world.h"

namespace pokertest {

using battle::EquipmentPoker;
using engine::Vector3;

constexpr int32_t kCards = 10071;
constexpr int32_t kEvolvedCards = 10072;
constexpr int32_t kGolem = 1006;  // hp 60
constexpr int32_t kExpOrb = 1;    // LevelProps rows
constexpr int32_t kGold = 4;

class PokerTest : public vesk_test::Weapons2World {
 protected:
  std::vector<float> Headings() {
    std::vector<float> h;
    // Rounding removes float noise and the sort below removes any dependence on the pool's order,
    // so the result can be compared exactly.
    for (engine::GameObject* g : Out("PokerAmmo")) h.push_back(std::round(Logic(g)->_rotationAngle));
    std::sort(h.begin(), h.end());
    return h;
  }
};

TEST_F(PokerTest, TheFanLeavesOnHeadingsTenDegreesEitherSideOfTheNearestEnemy) {
  auto* golem = Standing(kGolem, {3, 0, 0});  // straight right: heading 90
  Settle();
  Row(kCards, 1).projectileNum = 3;
  auto* cards = Give<EquipmentPoker>(kCards);
  cards->cd = 1e6f;
  cards->CreatAmmo();
  EXPECT_EQ(Headings(), (std::vector<float>{80, 90, 100}));
  EXPECT_EQ(sounds["飞斧"], 1);
  EXPECT_EQ(cards->state, battle::ActiveSkillBase::StateEnum::冷却);
  Run(0.4);
  // At 3 units a card ten degrees off passes only about 0.5 to the side, so all three strike the
  // golem.
  EXPECT_FLOAT_EQ(golem->_hp, 60 - 3 * 10) << "the fan flies at it, not away";
}

TEST_F(PokerTest, ACardBouncesOffEveryEnemyItHitsAndLivesItsWholeDuration) {
  auto* golem = Standing(kGolem, {3, 0, 0});
  Settle();
  auto* cards = Give<EquipmentPoker>(kCards);  // one card, 2.5 s, 10 damage
  RunUntil([&] { return sounds["飞斧"] == 1; }, 3);
  cards->cd = 1e6f;
  ASSERT_EQ(Count("PokerAmmo"), 1u);
  battle::EquipAmmoBaseLogic* card = Logic(Out("PokerAmmo").front());
  RunUntil([&] { return golem->_hp < 60; }, 1);
  Step();
  EXPECT_FLOAT_EQ(golem->_hp, 60 - 10);
  // Bounces may leave the angle negative or above a full turn; this brings it into [0, 360) so
  // that one range check is enough.
  const float heading = std::fmod(card->_rotationAngle + 720, 360.0f);
  // Left is 270, so the two bounds accept 20 degrees either side of it.
  EXPECT_GT(heading, 180 + 70) << "turned back towards the left";
  EXPECT_LT(heading, 360 - 70);
  EXPECT_EQ(Count("PokerAmmo"), 1u) << "a hit does not end it";
  const double left = RunUntil([&] { return Count("PokerAmmo") == 0; }, 3);
  // Part of the 2.5 s was spent flying to the golem, hence the lower bound.
  EXPECT_GT(left, 1.9) << "it lives 2.5 s";

  // With no duration a card goes at its first frame (the same object again).
  Row(kCards, 1).duration = 0;
  cards->CreatAmmo();
  EXPECT_EQ(Count("PokerAmmo"), 1u);
  Step();
  EXPECT_EQ(Count("PokerAmmo"), 0u);
}

TEST_F(PokerTest, TheEvolvedCardIsScaledAndCollectsOnlyTheExperienceOrbsItPasses) {
  auto* pickups = level->AddComponent<battle::EntityManager>();
  pickups->Initial();
  const auto& orbRow = *config().GetLevelPropsByid(kExpOrb);
  const auto& goldRow = *config().GetLevelPropsByid(kGold);
  // Drops land one unit above the point given: both lie within a unit of the card's way.
  battle::DropOutItemEntity* orb = pickups->CreateExp(orbRow, {4, -0.5f, 0});
  // It lands at y −0.5, as far from the card's line as the orb at 0.5, so only its kind can keep
  // it from being collected.
  battle::DropOutItemEntity* gold = pickups->CreateGold(goldRow, {4, -1.5f, 0});
  // This one lands at y 3, the right kind but too far away.
  battle::DropOutItemEntity* farOrb = pickups->CreateExp(orbRow, {4, 2, 0});
  Row(kEvolvedCards, 1).attackRange = 0.2f;
  hero->_lastRotation = -90;  // no enemy: along the facing, to the right
  auto* cards = Give<EquipmentPoker>(kEvolvedCards);
  cards->cd = 1e6f;
  cards->CreatAmmo();
  ASSERT_EQ(Count("PokerAdvancedAmmo"), 1u);
  EXPECT_FLOAT_EQ(Out("PokerAdvancedAmmo").front()->transform()->localScale().x, 1.2f);
  Run(0.6);
  EXPECT_TRUE(orb->isTrigger) << "collected for the hero";
  EXPECT_FALSE(gold->isTrigger) << "gold is not collected";
  EXPECT_FALSE(farOrb->isTrigger) << "beyond the collecting radius";
}

}  // namespace pokertest
