#pragma once
// A battle with its real screens on the built sample content, headless on a manual
// clock: the first scene's UI camera (also the base camera, at (0, 0, -10) showing
// 10.8 x 19.2 units) and its canvas (1080 x 1920 reference, the page layer nodes, the
// Kernel), the tables and bundles, a fresh save in a temporary folder, Global in
// battle mode with the field borders, and a facade that keeps the advert answers for
// the test to give. The screens' hooks are the ones the screens' library installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/level_manager.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/device/application.h"
#include "engine/device/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/pointer_simulator.h"
#include "engine/ui/rect_transform.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/kernel.h"
#include "framework/net/runtime.h"
#include "framework/pool/object_pool.h"
#include "framework/save/file_helper.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "tests/data/store/quiet_sdk.h"
#include "tests/battle/battle_boot.h"
#include "ui/base/ui_base_logic.h"
#include "ui/common/tool_controler.h"

namespace vesk_test {

// Keeps each advert's answer for the test to give, and records the events.
class AdvertSdk : public QuietSdk {
 public:
  std::vector<std::string> ads;
  std::vector<platform::ResultCallback> answers;
  std::vector<std::string> events;
  void OpenAd(const std::string& placement, platform::ResultCallback cb, std::function<void()>) override {
    ads.push_back(placement);
    answers.push_back(std::move(cb));
  }
  void LogEvent(const std::string& id, const platform::EventLabel* label) override {
    std::string line = id;
    if (label) {
      for (const auto& [k, v] : *label) line += " " + k + "=" + v;
    }
    events.push_back(line);
  }
  // Answers the oldest advert still waiting.
  void Answer(int code) {
    ASSERT_FALSE(answers.empty());
    auto cb = std::move(answers.front());
    answers.erase(answers.begin());
    cb(code, "");
  }
};

class BattleScreensWorld : public EngineTest {
 protected:
  BattleScreensWorld() {
    engine::AudioOutput::UseNullOutput();
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::DeleteAll();
    framework::Runtime::Refresh();
    framework::SceneManager::ResetForTests();
    framework::UIManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    framework::Time::ResetTimeScale();
    ui::UIBaseLogic::popWindowList.clear();
    ui::ToolControler::tipsList.clear();
    ui::ToolControler::tipsP = nullptr;
    ui::ToolControler::bgmID = 0;
    engine::Random::SetSource(std::make_shared<engine::RandomSource>(7));
    savedSdk_ = platform::SdkFuc::Instance;
    platform::SdkFuc::Instance = &sdk_;

    engine::SceneManager::SetBuildScenes({"Init"});
    engine::SceneManager::RegisterScene("Init", [](engine::Scene*) {
      auto* cam = engine::GameObject::Create("UICamera");
      cam->SetTag("UICamera");
      cam->transform()->SetPosition({0, 0, -10});
      auto* c = cam->AddComponent<engine::Camera>();
      c->SetOrthographicSize(9.6f);
      c->SetBackgroundColor({0.16f, 0.22f, 0.14f, 1});
      auto* canvas = engine::GameObject::Create("Canvas");
      canvas->AddComponent<engine::RectTransform>();
      canvas->AddComponent<engine::Canvas>();
      auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
      scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
      scaler->referenceResolution = {1080, 1920};
      scaler->matchWidthOrHeight = 0.5f;
      for (const char* n : {"Hidden", "NoneUI", "Dynamic", "Bottom", "Middle", "Top", "Highest", "Popup"}) {
        auto* rt = engine::GameObject::Create(n, canvas->transform())->AddComponent<engine::RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
      }
      canvas->AddComponent<framework::Kernel>();
    });
    engine::Scene* untitled = engine::SceneManager::GetActiveScene();
    engine::SceneManager::SetActiveScene(engine::SceneManager::LoadScene("Init"));
    eng().DestroyScene(untitled);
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
  }
  ~BattleScreensWorld() override {
    platform::SdkFuc::Instance = savedSdk_;
    data::Global::instance = nullptr;
    framework::Time::timeScale = 1;
    framework::Time::paused = false;
    ui::UIBaseLogic::popWindowList.clear();
    ui::ToolControler::tipsList.clear();
    ui::ToolControler::bgmID = 0;
  }
  void TearDown() override {
    EngineTest::TearDown();
    store_.reset();
    framework::SceneManager::ResetForTests();
    framework::UIManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    framework::ObjectPool::defaultObj.clear();
    framework::AssetsManager::Shutdown();
    framework::FileHelper::Shutdown();
    engine::Application::SetPersistentDataPath("");
    framework::Runtime::Refresh();
  }

  static const data::Table::Config& config() { return *data::ConfigHandle::Config(); }

  // The battle of a level id as the game makes it, set up in the next frame. Past the
  // tutorial unless `tutorial`. The HUD has not had its first frame yet.
  battle::LevelManager* PlayBattle(int32_t levelID, bool tutorial = false) {
    if (!tutorial) data::RoleHandle::SaveNovice(1);
    level = global->AddComponent<battle::LevelManager>(levelID, "Battle_1");
    Step();
    return level;
  }
  battle::RoleEntity* Hero() {
    return level && level->player ? dynamic_cast<battle::RoleEntity*>(level->player->GetEntity()) : nullptr;
  }
  // The hero takes no hits for a long while.
  void ShieldHero() {
    ASSERT_NE(Hero(), nullptr);
    Hero()->_damageImmuneTime = 1e6f;
  }
  // Experience enough for the next level.
  void LevelUpHero() {
    battle::RoleEntity* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const float factor = hero->_expAddition > 0 ? hero->_expAddition : 1;
    hero->UpdateExperience(static_cast<int32_t>((hero->GetMaxExp() - hero->GetCurrentExp()) / factor) + 2);
  }
  template <class View>
  static View* Active(framework::UIType type) {
    return framework::UIManager::GetActiveUI<View>(type);
  }
  // A tap through the event system on the active object at that path, then a frame.
  void Tap(const std::string& path) {
    ASSERT_TRUE(engine::PointerSimulator::Tap(path)) << path;
    Step(2);
  }
  void Run(double seconds, double dt = 1.0 / 60.0) { Step(static_cast<int>(seconds / dt + 0.5), dt); }
  // The screen point of a UI object's centre.
  static engine::Vector2 ScreenOf(const engine::GameObject* g) { return engine::PointerSimulator::ScreenPointOf(g); }

  TempDir dir_;
  AdvertSdk sdk_;
  platform::SdkBase* savedSdk_ = nullptr;
  std::shared_ptr<data::DataBase> store_;
  data::Global* global = nullptr;
  battle::LevelManager* level = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace vesk_test
