// The endless mode from the lobby on the whole game: the entry page's start runs an
// endless battle (level id -1, a scene of the endless row), and its end brings the
// lobby back with the entry page open.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/level/level_manager.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/ui/pointer_simulator.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/game_world.h"

namespace lobbyendless {

using framework::UIManager;
using framework::UIType;

class EndlessScenarioTest : public vesk_test::GameWorld {};

TEST_F(EndlessScenarioTest, TheEntryStartsAnEndlessRunAndItsEndReopensTheEntry) {
  BootIntoLobby();
  auto* entry = lobby::OpenPage<lobby::EndlessPanelRef>(UIType::无尽界面);
  ASSERT_NE(entry, nullptr);
  entry->SetData();
  Step(30);
  ASSERT_TRUE(engine::PointerSimulator::Tap("Canvas/Top/无尽界面/Panel/Start"));
  ASSERT_TRUE(StepUntil([this] { return InBattle() && battle::LevelManager::instance; }));
  battle::LevelManager* level = battle::LevelManager::instance;
  EXPECT_EQ(level->levelID, -1);
  const auto& scenes = data::ConfigHandle::Config()->GetendlessPatternByid(1)->sence;
  EXPECT_NE(std::find(scenes.begin(), scenes.end(), level->screenName), scenes.end()) << level->screenName;
  Step(60);
  EXPECT_NE(level->endlessPatternDefine, nullptr);
  EXPECT_GT(level->passTime, 0);
  EXPECT_GE(level->weatherList.size(), 6u);

  data::Global::instance->EndGame(level->screenName);
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr; }));
  ASSERT_TRUE(StepUntil([] { return UIManager::GetActiveUI<lobby::EndlessPanelRef>(UIType::无尽界面) != nullptr; }))
      << "an endless run returns to the entry page";
}

}  // namespace lobbyendless
