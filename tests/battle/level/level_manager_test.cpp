#include "battle/level/level_manager.h"

#include <gtest/gtest.h>

#include "data/startup/global.h"
#include "engine/core/game_object.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/content_world.h"

namespace {

using battle::LevelManager;
using engine::GameObject;

// A battle scene's nodes, the built content's bundles and tables, and a Global to
// carry the controller.
class LevelManagerTest : public vesk_test::ContentWorld {
 protected:
  void SetUp() override {
    ContentWorld::SetUp();
    global_ = host->AddComponent<data::Global>();
    for (const char* n : {"Monster", "Props", "Effects", "Ammo"}) GameObject::Create(n);
    ASSERT_TRUE(data::LevelFlow::Create) << "the battle library installs its controller";
  }
  engine::Transform* Node(const char* name) { return GameObject::Find(name)->transform(); }

  data::Global* global_ = nullptr;
};

TEST_F(LevelManagerTest, TheLevelRowDecidesLevelOrEndlessMode) {
  auto* level = dynamic_cast<LevelManager*>(data::LevelFlow::Create(*global_, 0, "Battle_1"));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(LevelManager::instance, level);
  EXPECT_EQ(level->screenName, "Battle_1");
  ASSERT_NE(level->levelDefine, nullptr);
  EXPECT_TRUE(level->HasLevelRow());
  global_->RemoveComponent(level);
  EXPECT_EQ(LevelManager::instance, nullptr);

  auto* endless = global_->AddComponent<LevelManager>(987654, "Battle_2");
  EXPECT_FALSE(endless->HasLevelRow());
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0) << "an endless id is no missing row";
}

TEST_F(LevelManagerTest, ClearLevelEmptiesTheNodesAndDisposeTakesPoolsAndNodes) {
  auto* level = global_->AddComponent<LevelManager>(0, "Battle_1");
  level->CheckPool("SampleBullet");
  level->CheckPool("SampleBullet");  // made once
  ASSERT_TRUE(framework::ObjectPool::AlreadyOwnedPool("SampleBullet"));
  for (const char* n : {"Monster", "Ammo"}) {
    framework::ObjectPool::Pop("SampleBullet", Node(n));
    framework::ObjectPool::Pop("SampleBullet", Node(n));
  }
  // An object no pool gave out cannot go back: it is destroyed rather than looped on.
  GameObject::Create("Stray", Node("Effects"));
  level->ClearLevel();
  Step();
  for (const char* n : {"Monster", "Props", "Effects", "Ammo"}) EXPECT_EQ(Node(n)->childCount(), 0) << n;
  EXPECT_EQ(framework::ObjectPool::defaultObj.at("SampleBullet").idleObjects.size(), 4u);

  global_->RemoveComponent(level);
  Step();
  EXPECT_FALSE(framework::ObjectPool::AlreadyOwnedPool("SampleBullet"));
  for (const char* n : {"Monster", "Props", "Effects"}) EXPECT_EQ(GameObject::Find(n), nullptr) << n;
  EXPECT_NE(GameObject::Find("Ammo"), nullptr);
}

}  // namespace
