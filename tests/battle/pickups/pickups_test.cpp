/*
 * Takes pickups through their whole life: dropped, collected by a direct GetDropItem call or by
 * the hero's range, moved to the hero, applied, and returned to their pool. Effects are read from
 * the hero, the level, the loadout and the sound counts, while Pooled tells whether the object has
 * gone back. Motion runs on simulated time, so the lengths passed to Run are chosen to stop just
 * before or just after a phase ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/pickups/box_item_entity.h"
#include "battle/pickups/pickup_kinds.h"
#include "data/rules/talent_handle.h"
#include "engine/tween/tween.h"
#include "tests/battle/pickup_world.h"

namespace {

using battle::DropOutItemEntity;
using battle::MovingDropItemEntity;
using engine::Vector3;

constexpr int32_t kSmallOrb = 1;  // 1 experience
constexpr int32_t kGold = 4;      // 5 gold
constexpr int32_t kBloodBag = 5;  // 30 hp
constexpr int32_t kFreeze = 6;    // 5 s
constexpr int32_t kPower = 9;     // 8 s, cd 0.3, attack 0.5
constexpr int32_t kChest = 10;    // tier 1

class PickupTest : public vesk_test::PickupWorld {
 protected:
  void SetUp() override {
    PickupWorld::SetUp();
    hero = SpawnHero();
    // The test collects by hand.
    hero->_pickupRange = 0;
    Settle();
  }
  MovingDropItemEntity* Moving(DropOutItemEntity* d) { return dynamic_cast<MovingDropItemEntity*>(d); }

  battle::RoleEntity* hero = nullptr;
};

TEST_F(PickupTest, ACollectedOrbBacksAwayThenHomesFasterAndGrantsItsExperienceOnce) {
  // Drop raises the item by one unit, so a y of -1 puts the orb at y 0, level with the hero, and
  // its whole motion runs along x.
  DropOutItemEntity* orb = Drop(kSmallOrb, {3, -1, 0});
  ASSERT_NE(orb, nullptr);
  EXPECT_EQ(At(orb), Vector3(3, 0, 0)) << "one unit above the drop point";
  Settle();
  orb->GetDropItem(hero);
  EXPECT_TRUE(orb->isTrigger);
  EXPECT_TRUE(manager->_experiencePoint.empty());
  Run(0.27);
  EXPECT_NEAR(At(orb).x, 3 + 5 * 0.25f, 0.15f) << "0.25 s away from the hero at 5 per second";
  EXPECT_TRUE(Moving(orb)->isAbsorb);
  // Homing from 5, gaining 20 per second: about 0.45 s to cover 4.25.
  Run(0.3);
  EXPECT_FALSE(Pooled(orb));
  EXPECT_NEAR(Moving(orb)->currSpeed, 5 + 20 * 0.3f, 0.5f);
  // Read while the orb is still flying, so the difference below is the orb's grant alone.
  int32_t exp = hero->GetCurrentExp();
  Run(0.3);
  EXPECT_TRUE(Pooled(orb));
  EXPECT_EQ(hero->GetCurrentExp(), exp + static_cast<int32_t>(hero->_expAddition));
  EXPECT_EQ(sounds["经验球拾取"], 1);
  EXPECT_TRUE(data::IllustrationHandle::CheckIllustration(kSmallOrb, 1));
  Run(0.5);
  EXPECT_EQ(sounds["经验球拾取"], 1) << "once";
}

TEST_F(PickupTest, APickupTakenOnTheHeroWaitsInPlaceAndStandsStillWhileTheGameIsPaused) {
  DropOutItemEntity* onHero = Drop(kSmallOrb, {0, -1, 0});
  DropOutItemEntity* far = Drop(kSmallOrb, {4, -1, 0});
  onHero->GetDropItem(hero);
  far->GetDropItem(hero);
  Run(0.1);
  EXPECT_EQ(At(onHero), Vector3(0, 0, 0)) << "no direction to back away in";
  framework::Time::Pause();
  // Taken 0.1 s into the backing away, so a pause that failed to hold the motion would show as a
  // changed position.
  Vector3 stopped = At(far);
  Run(1);
  EXPECT_EQ(At(far), stopped);
  framework::Time::Continue();
  // With the 0.1 s before the pause this makes 0.3 s of game time, just past the 0.25 s wait. The
  // paused second must not count.
  Run(0.2);
  EXPECT_TRUE(Pooled(onHero)) << "homes after its 0.25 s and is there at once";
  // The far orb turns at about 5.25 units and needs some 0.52 s to home, since 5t + 10t² = 5.25,
  // so one second is ample.
  Run(1);
  EXPECT_TRUE(Pooled(far));
  EXPECT_EQ(sounds["经验球拾取"], 2);
}

TEST_F(PickupTest, EachKindTakesItsEffectOnArrival) {
  hero->_goldAddition = 1.3f;
  hero->_hp = hero->_maxHp - 50;
  auto* boss = SpawnEnemy(3001, {2, 2, 0});   // cannot be frozen, but a freeze pickup forces it
  auto* away = SpawnEnemy(1001, {0, 15, 0});  // off screen
  Settle();
  // Drops the items on the hero, where they have no distance to cover, so 0.5 s outlasts their
  // 0.25 s wait and leaves the effects about a quarter of a second old.
  auto take = [&](std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) {
      DropOutItemEntity* d = Drop(id, {0, -1, 0});
      ASSERT_NE(d, nullptr) << id;
      d->GetDropItem(hero);
    }
    Run(0.5);
  };
  take({kGold});
  EXPECT_EQ(level->goldNum(), 6) << "5 x 1.3 truncated";
  take({kBloodBag, kFreeze, kPower});
  // 50 below the maximum plus 30 from the blood bag leaves 20 missing, so the heal is not clamped.
  EXPECT_FLOAT_EQ(hero->_hp, hero->_maxHp - 20);
  EXPECT_NEAR(boss->frozenTime, 5, 0.5f);
  EXPECT_LE(away->frozenTime, 0);
  ASSERT_EQ(loadout->tempBounsList.size(), 1u);
  EXPECT_FLOAT_EQ(loadout->tempBounsList[0].cdBonus, 0.3f);
  EXPECT_FLOAT_EQ(loadout->tempBounsList[0].attackBonus, 0.5f);
  EXPECT_FLOAT_EQ(loadout->allBouns.attackBonus, 0.5f);
  // The immunity comes with the power pickup and has run for only part of the 0.5 s, so more than
  // 7 s remain.
  EXPECT_GT(hero->_damageImmuneTime, 7);
  for (const char* s : {"金币拾取", "时间冻结", "神力拾取"}) EXPECT_EQ(sounds[s], 1) << s;
  for (int32_t id : {kGold, kBloodBag, kFreeze, kPower}) EXPECT_TRUE(data::IllustrationHandle::CheckIllustration(id, 1));
  Run(8);
  EXPECT_TRUE(loadout->tempBounsList.empty()) << "the power lasts its 8 s";
}

TEST_F(PickupTest, APickupBackInItsPoolIsNoLongerMovedByItsEarlierLife) {
  DropOutItemEntity* orb = Drop(kSmallOrb, {2, -1, 0});
  DropOutItemEntity* coin = Drop(kGold, {-2, -1, 0});
  Settle();
  orb->GetDropItem(hero);
  // Long enough for both items to be in motion, and short of the orb's 0.25 s turn, so each goes
  // into the pool with movement still pending.
  Run(0.1);
  ASSERT_TRUE(engine::Tweens::IsTweening(coin->transform.Get())) << "the coin hops";
  framework::ObjectPool::TryPush(orb->transform->gameObject());
  framework::ObjectPool::TryPush(coin->transform->gameObject());
  DropOutItemEntity* again = Drop(kSmallOrb, {2, 4, 0});
  // Built from its own data instead of through Drop, so no unit is added: the coin has to rest at
  // exactly (-2, 4), where a leftover hop would shift it.
  DropOutItemEntity* coinAgain = manager->CreateGold(std::make_shared<battle::OtherItemData>(
      battle::OtherItemData{&Prop(kGold), 0.25f, 5, 40, 20, {-2, 4, 0}, false}));
  ASSERT_EQ(again, orb) << "the same pooled object";
  ASSERT_EQ(coinAgain, coin);
  // A homing left over from the first life would have carried the orb to the hero within this
  // second.
  Run(1);
  EXPECT_EQ(At(again), Vector3(2, 5, 0));
  EXPECT_EQ(At(coinAgain), Vector3(-2, 4, 0));
  EXPECT_FALSE(again->isTrigger);
}

TEST_F(PickupTest, AChestWaitsOutALevelUpThenOpensItsPopup) {
  std::vector<int32_t> popups;
  battle::BattleScreens::OpenBoxUpPop = [&](int32_t count) { popups.push_back(count); };
  // Gives the hero back a range, so the chest is collected by the running game and not by a
  // GetDropItem call.
  hero->_pickupRange = 1;
  DropOutItemEntity* chest = Drop(kChest, {0, -1, 0});
  ASSERT_NE(dynamic_cast<battle::BoxItemEntity*>(chest), nullptr);
  hero->isUp = true;
  // The hero stands on the chest all this time, so isUp alone holds the collection back.
  Run(1.2);
  EXPECT_FALSE(Pooled(chest));
  EXPECT_TRUE(popups.empty());
  hero->isUp = false;
  Step(2);
  EXPECT_TRUE(Pooled(chest));
  EXPECT_EQ(popups, std::vector<int32_t>{1});
  EXPECT_EQ(sounds["宝箱拾取"], 1);
  // The immunity was granted within the last two frames, so nearly all of it is left.
  EXPECT_GT(hero->_damageImmuneTime, 1.9f);
  EXPECT_TRUE(data::IllustrationHandle::CheckIllustration(kChest, 1));
}

TEST_F(PickupTest, AChestsArrowPointsDownAtItOnScreenAndFromTheEdgeOffScreen) {
  // Measures the angle clockwise from straight up, hence x before y in atan2: a chest straight to
  // the right gives atan2(20, 0), which is 90 degrees.
  battle::BattleScreens::ComputingAngle = [](Vector3 from, Vector3 to) {
    return std::atan2(to.x - from.x, to.y - from.y) * engine::Mathf::Rad2Deg;
  };
  auto* near = dynamic_cast<battle::BoxItemEntity*>(Drop(kChest, {2, 2, 0}));
  auto* far = dynamic_cast<battle::BoxItemEntity*>(Drop(kChest, {20, -1, 0}));
  ASSERT_TRUE(near && far && near->jiantou && far->jiantou);
  Run(1.2);  // after the hop
  // The arrow hangs 2.5 units above the point given to Drop, with its up vector turned towards the
  // chest below it.
  EXPECT_NEAR(glm::distance(near->jiantou->position(), Vector3(2, 4.5f, 0)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(near->jiantou->up(), Vector3(0, -1, 0)), 0, 1e-3f);
  // World x of the right screen edge. The far chest at x 20 lies beyond it, so its arrow is held
  // one unit inside, at the chest's height.
  float edge = camera->ScreenToWorldPoint({static_cast<float>(engine::Screen::width()), 0, 0}).x;
  EXPECT_NEAR(far->jiantou->position().x, edge - 1, 1e-3f);
  EXPECT_NEAR(far->jiantou->position().y, 0, 1e-3f);
  EXPECT_NEAR(glm::distance(far->jiantou->up(), Vector3(1, 0, 0)), 0, 1e-3f) << "towards the chest";
}

}  // namespace
