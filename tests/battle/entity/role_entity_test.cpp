/*
 * Takes the hero through a battle: stats, walking, hits, level-ups, deaths and revives, healing,
 * pushes, pickups and draw order. Start puts a FakeLoadout on the level and then spawns the hero,
 * which asks that loadout for its default weapon and reads its summed bonuses. The hooks in
 * BattleScreens are replaced by lambdas that keep the callback, so a test decides when the player
 * answers a choice. Level-ups, revives and defeats play out over time, so their results can be
 * read only after a Run of the right length.
 */
#include "battle/entity/role_entity.h"

#include <gtest/gtest.h>

#include "battle/equip/battle_hero.h"
#include "battle/equip/equipment_manager.h"
#include "battle/input/joystick.h"
#include "battle/pickups/drop_out_item.h"
#include "data/rules/store_handle.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics2d.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/sprite_renderer.h"
#include "tests/battle/battle_world.h"

namespace roletest {

using battle::EntityState;
using battle::HitDeta;
using battle::RoleEntity;
using engine::Vector3;

// The loadout as the hero sees it: weapons gained and amulets fired are counted, and
// the summed bonuses are the test's own.
class FakeLoadout : public battle::EquipmentManager {
 public:
  std::vector<int32_t> gained;
  int amulets = 0;
  // Passes changed bonuses on to the hero, which then works out its attributes anew. Hero() can be
  // null, in which case there is nothing to update.
  void RefreshBonus() override {
    if (RoleEntity* hero = battle::Hero()) hero->UpdateRoleBaseAttribute();
  }
  // Records the id and refreshes, but builds no skill and returns null, so no weapon of the
  // loadout disturbs the enemies or the timing.
  battle::ActiveSkillBase* AddActiveSkill(int32_t id) override {
    gained.push_back(id);
    RefreshBonus();
    return nullptr;
  }
  void Amulet() override { ++amulets; }
};
VESK_REGISTER_TYPE(FakeLoadout, battle::EquipmentManager);

// A pickup that counts its collections.
class Grab : public battle::DropOutItemEntity {
 public:
  int taken = 0;
  // Setting isTrigger takes the pickup out of the hero's next pickup query. Without it, taken
  // would go on rising while the hero stands near.
  void GetDropItem(battle::Entity*) override {
    ++taken;
    isTrigger = true;
  }
};
VESK_REGISTER_TYPE(Grab, battle::DropOutItemEntity);

class HeroTest : public vesk_test::BattleWorld {
 protected:
  // Called by the tests and not from SetUp, because some choose another level or change the role
  // first, and the hero reads both as it starts.
  void Start(int32_t levelID = 101) {
    StartBattle(levelID);
    loadout = level->AddComponent<FakeLoadout>();
    hero = SpawnHero();
    Settle();
  }
  // Does nothing while the hero is immune, so a test has to wait out the immunity of a revive, a
  // little over 5 s, before the next kill.
  void Kill() { hero->Hit(HitDeta{1e6f}); }
  // The hero lies down for 4.35 s of unscaled time; a free revive takes 0.3 s more.
  void LieDown() { Run(4.7); }

  FakeLoadout* loadout = nullptr;
  RoleEntity* hero = nullptr;
};

TEST_F(HeroTest, TakesTheCombinedStatsAndItsDefaultWeapon) {
  Start();
  const auto* role = config().GetRoleByid(data::RoleHandle::GetUseRole());
  EXPECT_EQ(hero->_roleConfig, role);
  EXPECT_EQ(loadout->gained, std::vector<int32_t>{role->defaultWeapon});
  EXPECT_FLOAT_EQ(hero->_hp, static_cast<float>(hero->roleCombineData.hp));
  EXPECT_FLOAT_EQ(hero->_moveSpeed, hero->roleCombineData.move);
  EXPECT_EQ(hero->GetEntityState(), EntityState::Idle);
  EXPECT_EQ(hero->characterAnimation->currentAnimation(), 0);

  // The hp keeps its share of a new maximum.
  hero->_hp = hero->_maxHp / 2;
  float before = hero->_maxHp;
  loadout->allBouns.hPBonus = 50;
  loadout->allBouns.hPProportion = 1;
  loadout->allBouns.moveSpeedBonus = 0.5f;
  loadout->RefreshBonus();
  // The flat bonus is added first and the proportion then applies to the sum. A maximum of 100
  // would become (100 + 50) * 2 = 300, and an hp of 50 would follow to 150.
  EXPECT_FLOAT_EQ(hero->_maxHp, 2 * (before + 50));
  EXPECT_FLOAT_EQ(hero->_hp, hero->_maxHp / 2);
  EXPECT_FLOAT_EQ(hero->_moveSpeed, hero->roleCombineData.move * 1.5f);
}

TEST_F(HeroTest, TheTutorialBattleRaisesTheDefaultWeaponByEightLevels) {
  Start(0);
  // The weapon itself and eight raises, each a call to AddActiveSkill.
  EXPECT_EQ(loadout->gained.size(), 9u);
}

TEST_F(HeroTest, WalksWithTheStickSlowedAtTheStartAndFacesItsWay) {
  Start();
  auto* original = framework::AssetsManager::GetAsset<engine::Template>(level, "Joystick");
  auto* stick = framework::ObjectManagement::Instantiate<battle::Joystick>(original);
  ASSERT_NE(stick, nullptr);
  hero->InitialJoystick(stick);
  // Repeated on purpose: a second listener would move the hero twice a frame.
  hero->InitialJoystick(stick);
  EXPECT_EQ(stick->JoystickTouching.listenerCount(), 1) << "attached once";
  EXPECT_EQ(stick->mode, battle::Joystick::Mode::ClickFllow) << "the preference's default";
  // Turns the stick to a heading about the y axis and reports a touch after each frame, since the
  // hero walks in answer to that event.
  auto hold = [&](float heading, int frames) {
    stick->quaternion = engine::QuaternionEuler(0, heading, 0);
    for (int i = 0; i < frames; ++i) {
      Step();
      stick->JoystickTouching.Invoke();
    }
  };
  stick->JoystickTouchDown.Invoke();
  hold(90, 60);
  EXPECT_EQ(hero->GetEntityState(), EntityState::Move);
  EXPECT_EQ(hero->characterAnimation->currentAnimation(), 1);
  // Sixty frames are one second, so the distance equals the speed times 0.8, the factor of the
  // slow that runs at the start.
  EXPECT_NEAR(hero->transform->position().x, hero->_moveSpeed * 0.8f, 0.01f);
  EXPECT_NEAR(hero->transform->position().y, 0, 1e-3f);
  // A heading of 90 walks towards positive x, but the hero keeps it with the opposite sign.
  EXPECT_NEAR(hero->GetLastTotation(), -90, 1e-3f);
  EXPECT_LT(hero->transform->GetChild(0)->localScale().x, 0) << "faces right";
  hold(270, 1);
  EXPECT_GT(hero->transform->GetChild(0)->localScale().x, 0);
  stick->JoystickTouchUp.Invoke();
  EXPECT_EQ(hero->GetEntityState(), EntityState::Idle);
}

TEST_F(HeroTest, HitsFollowArmourImmunityAndTheRunningSlow) {
  Start();
  hero->_armor = 3;
  // Ends the slow that runs from the start; otherwise the first hit's slow would be refused like
  // the second one's below.
  hero->decelerationTime = 0;
  float hp = hero->_hp;
  hero->GetBehaviour()->Hit(HitDeta{2, {}, 0, 0.5f, 2});
  EXPECT_FLOAT_EQ(hero->_hp, hp - 1) << "damage at or below the armour still takes 1";
  EXPECT_FLOAT_EQ(hero->decelerationFactor, 0.5f);
  hero->GetBehaviour()->Hit(HitDeta{10, {}, 0, 0.2f, 9});
  // The first hit took 1, and this one takes 10 - 3 = 7, so 8 are gone.
  EXPECT_FLOAT_EQ(hero->_hp, hp - 8);
  EXPECT_FLOAT_EQ(hero->decelerationFactor, 0.5f) << "a running slow is not replaced";
  // No time passes between the hits, so the full 2 s of the first slow must still be there, and
  // not the 9 s of the second.
  EXPECT_FLOAT_EQ(hero->decelerationTime, 2);
  hero->SetDamageImmune(1);
  hero->GetBehaviour()->Hit(HitDeta{10});
  EXPECT_FLOAT_EQ(hero->_hp, hp - 8);
  EXPECT_EQ(loadout->amulets, 3) << "the amulet fires also while immune";
  EXPECT_EQ(hero->_skinnedMeshRenderers.size(), 1u);
  EXPECT_EQ(hero->_skinnedMeshRenderers[0]->propertyBlock().GetInt("_Hit"), 1);
  Run(0.25);
  EXPECT_EQ(hero->_skinnedMeshRenderers[0]->propertyBlock().GetInt("_Hit"), 0);
}

TEST_F(HeroTest, ExperienceForThreeLevelsOpensThreeChoicesOneAfterAnother) {
  Start();
  std::vector<std::function<void()>> choices;
  std::vector<int32_t> levels;
  battle::BattleScreens::OpenLevelUpSelect = [&](std::function<void()> call, bool isAd) {
    EXPECT_FALSE(isAd);
    choices.push_back(std::move(call));
  };
  battle::BattleScreens::SetLevel = [&](int32_t l) { levels.push_back(l); };
  int32_t need = 0;
  for (int32_t l = 1; l <= 3; ++l) need += config().GetUpgradeByid(l)->EXP;
  // Covers the cost of levels 1, 2 and 3 with 1 to spare, and that 1 is what must be left at the
  // end.
  hero->UpdateExperience(need + 1);
  EXPECT_EQ(hero->GetLevel(), 2);
  EXPECT_TRUE(hero->isUp);
  EXPECT_GT(hero->_damageImmuneTime, 1.9f);
  EXPECT_TRUE(choices.empty()) << "the choice opens 0.3 s later";
  Run(0.35);
  ASSERT_EQ(choices.size(), 1u);
  // Answering a choice takes the next level at once from the experience in hand, and its own
  // choice follows 0.3 s later. After the third answer just 1 is left, too little for a fourth.
  choices[0]();
  EXPECT_EQ(hero->GetLevel(), 3);
  Run(0.35);
  ASSERT_EQ(choices.size(), 2u);
  choices[1]();
  Run(0.35);
  ASSERT_EQ(choices.size(), 3u);
  choices[2]();
  Run(0.35);
  EXPECT_EQ(choices.size(), 3u);
  EXPECT_EQ(levels, (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(hero->GetCurrentExp(), 1);
  EXPECT_FALSE(hero->isUp);
}

TEST_F(HeroTest, ALevelUpWaitsForTheChestRewardAndComesOnTheReCheck) {
  Start();
  auto* page = engine::GameObject::Create("reward")->AddComponent<framework::UIBehaviour>();
  page->uiName = "宝箱获得界面";
  // Registers a bare page under the reward screen's name. While it is in the index the experience
  // is kept but the level stays.
  framework::UIManager::index.Set(page, framework::UILayer::Popup);
  hero->UpdateExperience(config().GetUpgradeByid(1)->EXP);
  EXPECT_EQ(hero->GetLevel(), 1);
  framework::UIManager::index.Remove(page);
  // Adds nothing; the call is made for its check, which now finds the way free and the experience
  // already collected.
  hero->UpdateExperience(0);
  EXPECT_EQ(hero->GetLevel(), 2);
}

TEST_F(HeroTest, FreeRevivesThenTheOfferThenDefeatAndTheFirstDeathOffer) {
  Start();
  // Allows one free revive. The first death uses it, the second opens the offer, and the third
  // finds both spent and loses the level.
  hero->roleCombineData.resurrection = 1;
  std::vector<std::function<void(bool)>> offers;
  battle::BattleScreens::OpenResurrection = [&](std::function<void(bool)> call) { offers.push_back(std::move(call)); };

  Kill();
  Kill();  // already down: nothing more
  Run(0.4);
  EXPECT_TRUE(framework::Time::paused);
  // Brings the time since the death to 4.7 s, past the 4.35 s on the ground and the 0.3 s of the
  // revive.
  Run(4.3);
  EXPECT_FALSE(framework::Time::paused) << "a free revive";
  EXPECT_FLOAT_EQ(hero->_hp, hero->_maxHp);
  EXPECT_EQ(hero->resurrectionNum, 1);
  EXPECT_EQ(hero->transform->localScale(), Vector3(1));
  EXPECT_TRUE(offers.empty());

  Run(5.1);  // the revive's immunity
  Kill();
  LieDown();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_TRUE(framework::Time::paused);
  // Accepts the offer. It counts in resurrectionNum just as the free revive did, which makes 2.
  offers[0](true);
  Run(0.35);
  EXPECT_EQ(hero->resurrectionNum, 2);
  EXPECT_TRUE(hero->IsNormal());

  Run(5.1);
  Kill();
  LieDown();
  EXPECT_EQ(offers.size(), 1u);
  EXPECT_TRUE(level->isCom);
  EXPECT_EQ(std::count(sdk_.events.begin(), sdk_.events.end(), "Level Level_101=关卡失败"), 1);
  // The first defeat with this hero only notes it; the next one opens the offer.
  EXPECT_EQ(data::StoreHandle::GetFirstDeathRole(), data::RoleHandle::GetUseRole());
  EXPECT_FALSE(data::StoreHandle::GetGift1Open());
  // Gives the fallen hero hp again, so that Kill can bring a second defeat without a new battle.
  hero->_hp = 1;
  Kill();
  LieDown();
  EXPECT_TRUE(data::StoreHandle::GetGift1Open());
  EXPECT_EQ(data::StoreHandle::GetGift1EndTime(), framework::Time::GetTimestampNow() + 43200);
}

TEST_F(HeroTest, AHeroGoneWhileItLiesDownTakesItsDeathSequenceAlong) {
  Start();
  Kill();
  Run(0.5);
  // Destroys the hero early in its 4.35 s on the ground. The run after it goes past the moment at
  // which the defeat would have come.
  engine::Object::Destroy(hero->GetBehaviour()->gameObject());
  Run(5);
  EXPECT_FALSE(level->isCom) << "no defeat for a hero that is gone";
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);
}

TEST_F(HeroTest, EveryDeathInTheTutorialBattleRevives) {
  Start(0);
  // With no free revives in the stats, the three below can come only from the tutorial level.
  ASSERT_EQ(hero->roleCombineData.resurrection, 0);
  for (int i = 0; i < 3; ++i) {
    Kill();
    LieDown();
    EXPECT_TRUE(hero->IsNormal()) << i;
    Run(5.1);
  }
  EXPECT_FALSE(level->isCom);
}

TEST_F(HeroTest, RegeneratesEveryFiveSecondsWithANumberFromOneHpOn) {
  Start();
  hero->_hp = 10;
  hero->_liferecovery = 0.5f;
  // Stops 0.1 s before the first tick, and the next 0.2 s pass it. The 0.5 is added in full, but
  // the sound is left out because the gain is below 1.
  Run(4.9);
  EXPECT_FLOAT_EQ(hero->_hp, 10);
  Run(0.2);
  EXPECT_FLOAT_EQ(hero->_hp, 10.5f);
  EXPECT_EQ(sounds["生命回复"], 0);
  hero->_liferecovery = 2;
  Run(5);
  EXPECT_FLOAT_EQ(hero->_hp, 12.5f);
  EXPECT_EQ(sounds["生命回复"], 1);
}

TEST_F(HeroTest, RepelAroundPushesEnemiesFromTheCircleCentreToItsRim) {
  Start();
  // The circle's centre is one unit above the hero.
  battle::EnemyEntity* below = SpawnEnemy(1001, {0, 0, 0});
  battle::EnemyEntity* above = SpawnEnemy(1001, {0, 3, 0});
  battle::EnemyEntity* outside = SpawnEnemy(1001, {0, 7, 0});
  hero->RepelAround(5);
  EXPECT_TRUE(below->_isRepel);
  // The centre is at y = 1, so the rim below lies at 1 - 5 = -4. The enemy has 4 units to go in
  // 0.3 s, a speed of about 13.3, well above the least of 5.
  EXPECT_NEAR(below->repelPoint.y, -4, 1e-4f);
  EXPECT_NEAR(below->repelV, 4 / 0.3f, 1e-3f);
  // Pushed upwards from y = 3 to the rim at 1 + 5 = 6. The third enemy is 6 away from the centre,
  // outside the circle.
  EXPECT_NEAR(above->repelPoint.y, 6, 1e-4f);
  EXPECT_FALSE(outside->_isRepel);
}

TEST_F(HeroTest, TheGunnersHealStrikesAroundHardestInTheFirstTenSeconds) {
  // The role has to be set before Start, because the hero takes its row as it spawns.
  data::RoleHandle::UnlockRole(7);
  ASSERT_TRUE(data::RoleHandle::SetUseRole(7));
  Start();
  hero->_hp = 10;
  battle::EnemyEntity* first = SpawnEnemy(1006, {1, 0, 0});
  hero->Recover(1);
  EXPECT_FALSE(first->transform->gameObject()->activeInHierarchy()) << "0.2 + 1000 damage";
  EXPECT_NE(hero->transform->Find("回血攻击"), nullptr) << "the strike's effect moves with the hero";
  // Sets the battle clock to exactly 10 s, where the extra 1000 must already be gone.
  level->passTime = 10;
  battle::EnemyEntity* later = SpawnEnemy(1006, {1, 0, 0});
  float hp = later->_hp;
  hero->Recover(1);
  EXPECT_FLOAT_EQ(later->_hp, hp - 1) << "0.2, the least a hit takes";
}

TEST_F(HeroTest, AChestIsOpenedOnlyCloseByWhateverThePickupRange) {
  Start();
  // Makes the range so large that it can't be what keeps the second box closed.
  hero->_pickupRange = 1e5f;
  auto drop = [](data::Table::LevelPropType type, Vector3 at) {
    auto* g = engine::GameObject::Create("drop");
    g->SetLayer(engine::LayerMask::NameToLayer("DropOutItem"));
    g->transform()->SetPosition(at);
    g->AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
    auto* view = g->AddComponent<battle::DropOutItem>();
    view->Initial({"Grab", {}});
    view->GetEntity()->dropOutItemType = type;
    return static_cast<Grab*>(view->GetEntity());
  };
  // From the hero at the origin this box is 1.41 away and opens, while the one at distance 2 does
  // not. The experience pickup at 40 shows that the range itself works.
  Grab* near = drop(data::Table::LevelPropType::Box, {1, 1, 0});
  Grab* far = drop(data::Table::LevelPropType::Box, {2, 0, 0});
  Grab* orb = drop(data::Table::LevelPropType::Exp, {40, 0, 0});
  Step(3);
  EXPECT_EQ(near->taken, 1);
  EXPECT_EQ(far->taken, 0);
  EXPECT_EQ(orb->taken, 1);
}

}  // namespace roletest

namespace roletest {

TEST_F(HeroTest, TheHeroIsDrawnOverTheEnemies) {
  Start();
  SpawnEnemy(3001, {0, 0, 0});  // a boss standing on the hero
  Step();
  engine::Texture2D screen(engine::Screen::width(), engine::Screen::height());
  engine::RenderPipeline::RenderCamera(*camera, screen, true);
  // Reads the middle of the picture, where the hero and the boss overlap. It has to match the
  // middle of the hero's body sprite and not the boss.
  engine::Color c = screen.GetPixel(engine::Screen::width() / 2, engine::Screen::height() / 2);
  EXPECT_GT(c.a, 0.9f);
  // The middle of the hero's own picture (its body's sprite).
  engine::Sprite* body = hero->transform->GetChild(0)->GetComponent<engine::SpriteRenderer>()->sprite();
  ASSERT_NE(body, nullptr);
  // From here on the name hero means this colour and hides the fixture's unit.
  engine::Color hero = body->texture->GetPixel(static_cast<int>(body->rect.x + body->rect.width / 2),
                                               static_cast<int>(body->rect.y + body->rect.height / 2));
  // A texel that is partly transparent would mix with what lies behind it, and the comparison of
  // colours would say nothing about the order.
  ASSERT_GT(hero.a, 0.9f);
  EXPECT_NEAR(c.r, hero.r, 0.05f);
  EXPECT_NEAR(c.g, hero.g, 0.05f);
  EXPECT_NEAR(c.b, hero.b, 0.05f);
}

}  // namespace roletest
