// Whole battles of the sample content, headless on the manual clock: the battle is
// set up as the game does it and runs on its own clock; a test bot steers the hero
// away from the enemies and towards the pickups, firing the sample gun, until the
// results panel is called.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/entity_manager/entity_manager.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/bot_steering.h"
#include "tests/battle/equip/loadout_world.h"

namespace {

using battle::LevelManager;

constexpr double kFrame = 1.0 / 30.0;

class BattleScenarioTest : public vesk_test::LoadoutWorld {
 protected:
  void Play(int32_t levelID) {
    battle::BattleScreens::OpenSettlement = [this](bool win) { results.push_back(win); };
    battle::BattleScreens::SetNum = [this](int32_t kills) { shownKills = kills; };
    PlayBattle(levelID);
    Step();
    hero = dynamic_cast<battle::RoleEntity*>(level->player->GetEntity());
    ASSERT_NE(hero, nullptr);
  }
  // The bot's weapon: a fast gun firing a wide fan, so that shots get past the crowd
  // to the bosses behind it.
  void Arm() {
    auto& gun = GunRow(kGun, 1);
    gun.attack = 300;
    gun.cd = 0.2f;
    gun.projectileNum = 7;
    gun.projectileSpeed = 12;
    gun.duration = 1.5f;
    ASSERT_NE(battle::EquipmentManager::instance->AddActiveSkill(kGun), nullptr);
    // Sturdy enough to outlive a ring closing in.
    hero->_maxHp = hero->_hp = 5000;
  }
  // One heading for the hero: away from the enemies close by, else towards the
  // nearest pickup still lying on the field; nothing when there is neither.
  bool Steer(float& heading) const { return battle::BotHeading(*level, *hero, heading); }
  // Frames until the results are called, at most `seconds` of battle; the bot steers
  // when `bot` is set.
  void PlayOut(double seconds, bool bot) {
    if (bot) hero->JoystickTouchDown();
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && results.empty(); ++frame) {
      float heading = 0;
      if (bot && Steer(heading)) hero->JoystickTouching(heading);
      Step(1, kFrame);
    }
  }

  battle::RoleEntity* hero = nullptr;
  std::vector<bool> results;
  int32_t shownKills = 0;
};

TEST_F(BattleScenarioTest, TheBotWinsTheTutorialLevel) {
  Play(0);
  Arm();
  PlayOut(200, true);
  ASSERT_EQ(results, std::vector<bool>{true}) << "at " << level->passTime << " s, bosses " << level->bossStage;
  EXPECT_GE(level->passTime, 90) << "after the last boss stage began";
  EXPECT_EQ(level->deathEliteEnmeyNumber, 2);
  EXPECT_GT(level->deathEnmeyNumber, 20);
  EXPECT_EQ(shownKills, level->deathEnmeyNumber);
  EXPECT_GT(level->goldNum(), 0) << "the bot picks coins up";
  EXPECT_GT(hero->GetLevel(), 1);
  EXPECT_TRUE(data::RoleHandle::CheckLevelPass(0));
  EXPECT_TRUE(data::RoleHandle::CheckLevelLock(101));
  EXPECT_EQ(std::count(sdk_.events.begin(), sdk_.events.end(), "Level Level_0=关卡胜利"), 1);
  // The results panel ends the battle as the game does.
  Run(3);
  EXPECT_EQ(results.size(), 1u);
  level->ClearLevel();
  Step();
  for (auto* node : {level->MonsterNode.Get(), level->PropNode.Get(), level->EffectNode.Get()}) {
    EXPECT_EQ(node->childCount(), 0);
  }
  global->RemoveComponent(level);
  Step();
  EXPECT_EQ(LevelManager::instance, nullptr);
  EXPECT_EQ(engine::GameObject::Find("Monster"), nullptr);
}

TEST_F(BattleScenarioTest, TheBotWinsTheFirstChapterLevel) {
  Play(101);
  Arm();
  PlayOut(400, true);
  ASSERT_EQ(results, std::vector<bool>{true}) << "at " << level->passTime << " s, bosses " << level->bossStage
                                              << " alive " << level->currentBossZombie << " elites "
                                              << level->deathEliteEnmeyNumber << " boss " << level->deathBossEnmeyNumber
                                              << " kills " << level->deathEnmeyNumber << " alive " << level->currentZombie
                                              << " hero level " << hero->GetLevel() << " hp " << hero->_hp;
  EXPECT_GE(level->passTime, 270);
  EXPECT_EQ(level->deathBossEnmeyNumber, 1);
  EXPECT_EQ(level->deathEliteEnmeyNumber, 1);
  EXPECT_GT(level->deathEnmeyNumber, 50);
  EXPECT_GT(level->goldNum(), 0);
  EXPECT_TRUE(data::RoleHandle::CheckLevelPass(101));
  EXPECT_EQ(std::count(sdk_.events.begin(), sdk_.events.end(), "Level Level_101=关卡胜利"), 1);
}

TEST_F(BattleScenarioTest, AHeroThatNeitherFightsNorRunsLosesTheFirstChapterLevel) {
  Play(101);
  battle::EquipmentManager::instance->ResetSkill();  // without its default weapon
  PlayOut(300, false);
  ASSERT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(level->deathEnmeyNumber, 0);
  EXPECT_EQ(level->goldNum(), 0);
  EXPECT_FALSE(data::RoleHandle::CheckLevelPass(101));
  EXPECT_EQ(std::count(sdk_.events.begin(), sdk_.events.end(), "Level Level_101=关卡失败"), 1);
  EXPECT_TRUE(std::none_of(sdk_.events.begin(), sdk_.events.end(),
                           [](const std::string& e) { return e.find("关卡胜利") != std::string::npos; }));
  Run(10);
  EXPECT_EQ(results.size(), 1u) << "one results panel";
}

}  // namespace
