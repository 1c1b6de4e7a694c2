#pragma once
// A battle on a manual clock with the built sample content: the first scene's
// camera (the base camera, at (0, 0, -10) showing 10.8 x 19.2 units), the tables,
// the bundles, a fresh save in a temporary folder, Global in battle mode with the
// field borders, the battle's nodes and its LevelManager. The screens' hooks are
// the test's: sounds and opened screens are recorded, the on-screen test is the
// base camera's.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/entity/enemy_entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/level/battle_screens.h"
#include "battle/level/level_manager.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/device/application.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel.h"
#include "framework/net/runtime.h"
#include "framework/pool/object_management.h"
#include "framework/pool/object_pool.h"
#include "framework/save/file_helper.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"
#include "support/engine_fixture.h"
#include "tests/battle/bare_level.h"
#include "support/temp_dir.h"
#include "tests/battle/battle_boot.h"
#include "tests/data/store/quiet_sdk.h"

namespace vesk_test {

// Records the analytics events.
class EventSdk : public QuietSdk {
 public:
  void LogEvent(const std::string& eventId, const platform::EventLabel* label) override {
    std::string line = eventId;
    if (label) {
      for (const auto& [k, v] : *label) line += " " + k + "=" + v;
    }
    events.push_back(line);
  }
  std::vector<std::string> events;
};

class BattleWorld : public EngineTest {
 protected:
  BattleWorld() {
    engine::Application::SetPersistentDataPath(dir_.path());
    framework::Runtime::Refresh();
    framework::SceneManager::ResetForTests();
    framework::UIManager::ResetForTests();
    framework::Time::ResetTimeScale();
    engine::Random::SetSource(std::make_shared<engine::RandomSource>(11));
    platform::SdkFuc::Instance = &sdk_;

    OpenBattleScene(eng());
    camera = framework::SceneManager::BaseCamera();

    EXPECT_TRUE(data::ConfigHandle::DeserializeData());
    framework::ObjectPool::defaultObj.clear();
    framework::AssetsManager::Shutdown();
    framework::AssetsManager::useLocalBundle = true;
    framework::AssetsManager::Init();
    store_ = framework::Create<data::DataBase>();
    store_->Init();

    global = MakeBattleGlobal();
    engine::GameObject::Create("Ammo");

    using battle::BattleScreens;
    BattleScreens::PlayClip = [this](const std::string& name, float, bool, bool) {
      ++sounds[name];
      return int64_t{1};
    };
    BattleScreens::BoundaryDetection = [this](engine::Vector3 p) {
      engine::Vector3 s = camera->WorldToScreenPoint(p);
      return s.x < 0 || s.y < 0 || s.x > engine::Screen::width() || s.y > engine::Screen::height();
    };
  }
  ~BattleWorld() override {
    using S = battle::BattleScreens;
    Clear(S::PlayClip, S::BoundaryDetection, S::SetNum, S::SetExp, S::SetLevel, S::ShowBloodFont, S::OpenBloodBar,
          S::UpdateBloodBar, S::OpenLevelUpSelect, S::OpenResurrection, S::OpenFightPanel, S::SetFightPanelData,
          S::SetWeater, S::SetTime, S::SetGold, S::OpenSettlement, S::OpenBoxUpPop, S::StopBGM, S::ComputingAngle);
    platform::SdkFuc::Instance = nullptr;
    data::Global::instance = nullptr;
    framework::Time::timeScale = 1;
    framework::Time::paused = false;
    framework::SceneManager::ResetForTests();
    framework::UIManager::ResetForTests();
  }
  void TearDown() override {
    EngineTest::TearDown();
    store_.reset();
    framework::ObjectPool::defaultObj.clear();
    framework::AssetsManager::Shutdown();
    framework::FileHelper::Shutdown();
    engine::Application::SetPersistentDataPath("");
    framework::Runtime::Refresh();
  }

  template <class... Hooks>
  static void Clear(Hooks&... hooks) {
    ((hooks = nullptr), ...);
  }
  static const data::Table::Config& config() { return *data::ConfigHandle::Config(); }

  // A bare battle of a level id (no Level row: endless mode): its nodes and rows, no
  // set-up and no clock, for tests that place the units themselves.
  battle::LevelManager* StartBattle(int32_t levelID = 101) {
    level = global->AddComponent<BareLevelManager>(levelID, "Battle_1");
    level->CreateNodes();
    level->ReadRows();
    return level;
  }
  // The battle of a level id as the game makes it: set up before its first frame,
  // then run by its clock.
  battle::LevelManager* PlayBattle(int32_t levelID) {
    level = global->AddComponent<battle::LevelManager>(levelID, "Battle_1");
    return level;
  }

  // The chosen hero at `at`, the battle's player.
  battle::RoleEntity* SpawnHero(engine::Vector3 at = {0, 0, 0}) {
    const auto* role = config().GetRoleByid(data::RoleHandle::GetUseRole());
    auto* original = framework::AssetsManager::GetAsset<engine::Template>(level, role->path);
    engine::GameObject* g = framework::ObjectManagement::Instantiate(original, at, engine::QuaternionIdentity());
    auto* view = g->GetComponent<battle::EntityUI>();
    level->player = view;
    view->Initial({"RoleEntity", config().GetRoleBaseByid(1)}, {0, 0, 0});
    return dynamic_cast<battle::RoleEntity*>(view->GetEntity());
  }

  // An enemy of a Monster row popped from its pool, counted as the waves count it.
  battle::EnemyEntity* SpawnEnemy(int32_t id, engine::Vector3 at, engine::Vector3 direction = {0, 0, 0}) {
    const auto* row = config().GetMonsterByid(id);
    return SpawnEnemy(row, *row, at, direction);
  }
  // The same with a row of the test's own (held by the enemy as a copy).
  battle::EnemyEntity* SpawnEnemy(const data::Table::MonsterDefine& row, engine::Vector3 at,
                                  engine::Vector3 direction = {0, 0, 0}) {
    return SpawnEnemy(nullptr, row, at, direction);
  }

  // A unit made between frames first updates in the second frame after; this is the
  // first, after which every frame moves it.
  void Settle() { Step(); }

  // Runs frames of `seconds` in steps of dt.
  void Run(double seconds, double dt = 1.0 / 60.0) { Step(static_cast<int>(seconds / dt + 0.5), dt); }

  TempDir dir_;
  EventSdk sdk_;
  std::shared_ptr<data::DataBase> store_;
  data::Global* global = nullptr;
  battle::LevelManager* level = nullptr;
  engine::Camera* camera = nullptr;
  std::map<std::string, int> sounds;

 private:
  battle::EnemyEntity* SpawnEnemy(const data::Table::MonsterDefine* table, const data::Table::MonsterDefine& row,
                                  engine::Vector3 at, engine::Vector3 direction) {
    level->CheckPool(row.path);
    engine::GameObject* g =
        framework::ObjectPool::Pop(row.path, at, engine::QuaternionIdentity(), level->MonsterNode.Get());
    auto* view = g->GetComponentInChildren<battle::EntityUI>();
    std::any data = table ? std::any(table) : std::any(row);
    view->Initial({"EnemyEntity", data}, direction);
    if (row.type == data::Table::MonsterType::Elite || row.type == data::Table::MonsterType::Boss) {
      ++level->currentBossZombie;
    }
    if (row.type != data::Table::MonsterType::Destructibles) ++level->currentZombie;
    return dynamic_cast<battle::EnemyEntity*>(view->GetEntity());
  }
};

}  // namespace vesk_test
