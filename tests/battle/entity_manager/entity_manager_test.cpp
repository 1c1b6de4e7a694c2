/*
 * Pins down how pickups move between live entities and stored records. Drops past the experience
 * cap flow into one merged orb, orbs and coins that leave the screen become records until the
 * camera finds them again, and an absorber gathers live orbs at once and records later. The tests
 * drop items, move the view or the hero's setup, step the frame loop, then read the manager's live
 * and old lists. A camera move takes effect in those lists after the next step.
 */
#include "battle/entity_manager/entity_manager.h"

#include <gtest/gtest.h>

#include "battle/pickups/pickup_kinds.h"
#include "engine/tween/tween.h"
#include "tests/battle/pickup_world.h"

namespace {

using battle::DropOutItemEntity;
using battle::ExpItemEntity;
using engine::Vector3;

constexpr int32_t kMiddleOrb = 2;  // 5 experience
constexpr int32_t kGold = 4;
constexpr int32_t kAbsorber = 7;
constexpr int32_t kPower = 9;

using EntityManagerTest = vesk_test::PickupWorld;

int32_t ExpOf(DropOutItemEntity* d) { return dynamic_cast<ExpItemEntity*>(d)->expData->exp; }

TEST_F(EntityManagerTest, PastTheCapNewExperienceGoesIntoOneMergedOrbWhileItIsOnScreen) {
  manager->maxExNumber = 10;
  // Ten orbs in a row from x = -4 to 3.2 bring the live count exactly to the cap, so the next drop
  // is the first one past it.
  for (int i = 0; i < 10; ++i) ASSERT_NE(Drop(kMiddleOrb, {-4.0f + static_cast<float>(i) * 0.8f, 3, 0}), nullptr);
  DropOutItemEntity* merged = Drop(kMiddleOrb, {0, -3, 0});
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged, manager->GetSpecialEx());
  EXPECT_EQ(merged->transform->gameObject()->name().rfind(battle::EntityManager::kMergedOrb, 0), 0u);
  EXPECT_EQ(ExpOf(merged), 5);
  EXPECT_EQ(Drop(kMiddleOrb, {1, 1, 0}), nullptr);
  EXPECT_EQ(Drop(kMiddleOrb, {1, 1, 0}), nullptr);
  EXPECT_EQ(ExpOf(merged), 15) << "later drops add to it";
  // Ten ordinary orbs plus the merged one. The two drops that returned null added 5 each to its
  // value, 5 to 15, without making an entity.
  EXPECT_EQ(manager->_experiencePoint.size(), 11u);

  // Off screen it is a record; the next drop past the cap makes a new merged orb.
  LookAt({0, 12, 0});
  Step();
  EXPECT_EQ(manager->_oldExperiencePoint.size(), 1u);
  EXPECT_TRUE(manager->_oldExperiencePoint[0]->isMax);
  DropOutItemEntity* second = Drop(kMiddleOrb, {0, 10, 0});
  // The merged orb that became a record takes no further experience, so this drop starts again at
  // 5.
  ASSERT_NE(second, nullptr);
  EXPECT_NE(manager->GetSpecialEx(), nullptr);
  EXPECT_EQ(ExpOf(second), 5);
}

TEST_F(EntityManagerTest, AnOffScreenCoinIsARecordAndComesBackWhereItLayWithoutAHop) {
  DropOutItemEntity* coin = Drop(kGold, {0, 14, 0});
  ASSERT_NE(coin, nullptr);
  engine::GameObject* object = coin->transform->gameObject();
  Step();
  EXPECT_TRUE(manager->_goldDrop.empty());
  ASSERT_EQ(manager->_oldGoldDrop.size(), 1u);
  EXPECT_FALSE(object->activeInHierarchy()) << "back in its pool";
  LookAt({0, 12, 0});
  Step();
  ASSERT_EQ(manager->_goldDrop.size(), 1u);
  EXPECT_TRUE(manager->_oldGoldDrop.empty());
  DropOutItemEntity* back = manager->_goldDrop[0].Get();
  // The coin returns at y = 15, not at its drop point of 14. With no tween running, it is placed
  // there directly.
  EXPECT_EQ(At(back), Vector3(0, 15, 0));
  EXPECT_FALSE(engine::Tweens::IsTweening(back->transform.Get()));

  // Other kinds stay live off screen.
  DropOutItemEntity* power = Drop(kPower, {0, -20, 0});
  Step();
  EXPECT_EQ(manager->_otherDrop.size(), 1u);
  EXPECT_FALSE(Pooled(power));
}

TEST_F(EntityManagerTest, AnAbsorberCollectsEveryOrbTheRecordsAsTheyComeIntoView) {
  battle::RoleEntity* hero = SpawnHero();
  // A range of 0 keeps the hero's own pickup radius from gathering orbs, which would hide what the
  // absorber does.
  hero->_pickupRange = 0;
  std::vector<DropOutItemEntity*> live;
  for (float x : {-3.0f, 3.0f, 0.0f}) live.push_back(Drop(kMiddleOrb, {x, 4, 0}));
  Drop(kMiddleOrb, {0, 20, 0});
  Drop(kMiddleOrb, {8, -20, 0});
  Step();
  ASSERT_EQ(manager->_oldExperiencePoint.size(), 2u);
  DropOutItemEntity* absorber = Drop(kAbsorber, {0, -1, 0});
  absorber->GetDropItem(hero);
  Run(0.5);
  EXPECT_EQ(sounds["经验吸收器拾取"], 1);
  EXPECT_TRUE(manager->_experiencePoint.empty()) << "live orbs taken at once";
  for (DropOutItemEntity* d : live) EXPECT_TRUE(d->isTrigger);
  for (const auto& r : manager->_oldExperiencePoint) EXPECT_TRUE(r->isAbsorb);
  Run(2);
  EXPECT_TRUE(manager->_oldExperiencePoint.empty());
  EXPECT_TRUE(manager->_experiencePoint.empty());
  // Three live orbs plus two records give five pickup sounds, so a record is collected like a live
  // orb and not just deleted.
  EXPECT_EQ(sounds["经验球拾取"], 5);
}

}  // namespace
