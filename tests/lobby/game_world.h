#pragma once
// The whole game on the built content, headless on a manual clock, against a local
// game server: started the way the program starts it, quit the way it quits, and
// started again on the same folder.
#include <functional>
#include <memory>
#include <string>

#include "battle/level/level_manager.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "engine/audio/audio_output.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/net/runtime.h"
#include "framework/save/file_helper.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "lobby/game/game_program.h"
#include "lobby/lobby_bar/top_panel.h"
#include "platform/server/orvik_service.h"
#include "tests/platform/server/platform_fixture.h"

namespace vesk_test {

class GameWorld : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    framework::Runtime::Refresh();  // the save paths follow this test's folder
    engine::AudioOutput::UseNullOutput();
    Fresh();
  }
  void TearDown() override {
    if (running_) lobby::GameProgram::Stop(eng());
    framework::Time::Continue();
    PlatformTest::TearDown();
    framework::Runtime::Refresh();
  }

  // Process-wide services start from scratch, as in a new process.
  static void Fresh() {
    framework::SceneManager::ResetForTests();
    framework::UIManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    framework::AssetsManager::Shutdown();
  }
  void Boot() {
    ASSERT_TRUE(lobby::GameProgram::Start(eng()));
    running_ = true;
  }
  // Quits the way the program does (unless the test did), then starts a new engine
  // on the same folder (after `between`, which may change the files).
  void Restart(const std::function<void()>& between = {}) {
    if (running_) lobby::GameProgram::Stop(eng());
    running_ = false;
    platform::OrvikService::Shutdown();
    engine_.reset();
    framework::FileHelper::Shutdown();
    if (between) between();
    engine::EngineConfig cfg;
    cfg.clock = clock_;
    engine_ = std::make_unique<engine::Engine>(cfg);
    Fresh();
    Boot();
  }
  bool InBattle() { return data::Global::instance && data::Global::instance->gameMode == data::GameMode::Battle; }
  lobby::TopPanelRef* LobbyBar() {
    return framework::UIManager::GetActiveUI<lobby::TopPanelRef>(framework::UIType::顶部界面);
  }
  std::string SaveFile(const std::string& name) const { return dir_.path() + "/Data/" + name; }
  // A fresh start's first battle, ended at once with every tutorial stage marked done,
  // then the lobby with its bar built.
  void BootIntoLobby() {
    Boot();
    // A level battle (its row read), so the lobby opens without the endless page.
    ASSERT_TRUE(StepUntil([this] {
      return InBattle() && log_.Contains("云存档检测:0") && battle::LevelManager::instance &&
             battle::LevelManager::instance->HasLevelRow();
    }));
    for (int stage : {1, 2, 3}) data::RoleHandle::SaveNovice(stage);
    data::Global::instance->EndGame("Battle_1");
    ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr && LobbyBar()->logic; }));
  }

  bool running_ = false;
};

}  // namespace vesk_test
