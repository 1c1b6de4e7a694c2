// A chapter level from the chapter selection on the whole game: its start button
// runs the level's battle; a won battle brings the lobby back on its home page, and
// the chapter selection opens again on that chapter with the level passed.
#include <gtest/gtest.h>

#include "battle/level/level_manager.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "engine/ui/pointer_simulator.h"
#include "lobby/chapter/level_select_pop.h"
#include "lobby/home/main_panel.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/game_world.h"

namespace lobbychapter {

using framework::UIManager;
using framework::UIType;

class ChapterScenarioTest : public vesk_test::GameWorld {};

TEST_F(ChapterScenarioTest, ALevelStartedFromItsChapterIsPlayedAndShownPassedAfterwards) {
  BootIntoLobby();
  data::RoleHandle::AddLockLevel(201);
  auto* pop = lobby::OpenPage<lobby::LevelSelectPopRef>(UIType::章节选择弹窗);
  ASSERT_NE(pop, nullptr);
  pop->SetData();
  Step(30);
  pop->ChangeChapter(1);
  Step(30);
  ASSERT_TRUE(engine::PointerSimulator::Tap("Canvas/Top/章节选择弹窗/Viewport/Pages/Chapter2/Levels/Level1/Start"));
  ASSERT_TRUE(StepUntil([this] { return InBattle() && battle::LevelManager::instance; }));
  battle::LevelManager* level = battle::LevelManager::instance;
  EXPECT_EQ(level->levelID, 201);
  EXPECT_EQ(level->screenName, "Battle_2");
  EXPECT_EQ(data::RoleHandle::GetLastChapter(), 2);
  Step(10);
  level->Complete();
  EXPECT_TRUE(data::RoleHandle::CheckLevelPass(201));
  data::Global::instance->EndGame(level->screenName);
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr; }));
  ASSERT_TRUE(StepUntil([] { return UIManager::GetActiveUI<lobby::MainPanelRef>(UIType::主页界面) != nullptr; }));
  EXPECT_EQ(UIManager::GetActiveUI<lobby::LevelSelectPopRef>(UIType::章节选择弹窗), nullptr);

  pop = lobby::OpenPage<lobby::LevelSelectPopRef>(UIType::章节选择弹窗);
  ASSERT_NE(pop, nullptr);
  pop->SetData();
  Step(30);
  // The victory unlocked chapter 3's first level, which made it the last chapter.
  EXPECT_EQ(data::RoleHandle::GetLastChapter(), 3);
  EXPECT_EQ(pop->nowIndex, 2) << "on the last chapter";
  lobby::ChapterItem* page = pop->viewRef->chapterItemList[1].Get();
  auto* income = page->levelList[0]->transform()->GetChild(2)->GetComponent<engine::Text>();
  EXPECT_EQ(income->text().rfind("<color=#FEFF58>", 0), 0u) << "passed: " << income->text();
  EXPECT_TRUE(page->levelList[1]->transform()->GetChild(3)->gameObject()->activeSelf()) << "the next difficulty opened";
}

}  // namespace lobbychapter
