// The whole game on the built content, headless on a manual clock: the first scene,
// the bundle check, the tables, the save, the login and cloud check against a local
// game server, then the tutorial battle or the lobby; a second run on the save the
// first one wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "battle/level/level_manager.h"
#include "battle/level/lobby_manager.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "data/store/data_base.h"
#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/render/display.h"
#include "engine/scene/scene_manager.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/net/runtime.h"
#include "framework/save/file_helper.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "lobby/game/game_program.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/home/main_panel.h"
#include "lobby/lobby_bar/top_panel.h"
#include "platform/server/orvik_service.h"
#include "tests/lobby/game_world.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/logo_panel.h"
#include "ui/common/prompt_pop.h"
#include "ui/reward/get_reward_pop.h"
#include "ui/reward/reward_item.h"
#include "ui/battle/settlement_panel.h"
#include "engine/ui/pointer_simulator.h"

namespace {

using data::GameMode;
using data::Global;
using framework::UIManager;
using framework::UIType;

class GameScenarioTest : public vesk_test::GameWorld {};

TEST_F(GameScenarioTest, ANewPlayerReachesTheTutorialBattleAndTheNextRunTheLobby) {
  Boot();
  ASSERT_TRUE(StepUntil([this] { return UIManager::GetActiveUI<ui::LogoPanelRef>(UIType::Logo界面) != nullptr; }))
      << "the logo page shows once the bundles are checked";
  ASSERT_TRUE(StepUntil([this] { return InBattle(); }));
  EXPECT_EQ(UIManager::GetActiveUI<ui::LogoPanelRef>(UIType::Logo界面), nullptr);
  ASSERT_NE(battle::LevelManager::instance, nullptr);
  EXPECT_EQ(battle::LevelManager::instance->levelID, 0);
  EXPECT_NE(engine::SceneManager::GetSceneByName("Battle_1"), nullptr);
  EXPECT_EQ(data::RoleHandle::GetUseRole(), 2);
  EXPECT_FALSE(framework::Time::paused);
  ASSERT_TRUE(StepUntil([this] { return log_.Contains("云存档检测:0") && !Global::instance->dataBase->isCanUp; }));

  // The tutorial is done and gold was won; the battle ends, then the program quits.
  data::RoleHandle::SaveNovice(1);
  data::BackpackHandle::AddItemByItem({data::Table::ItemType::Material, 1001, 250});
  Global::instance->EndGame("Battle_1");
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr; }));
  Restart();
  for (const char* name : {"i.dat", "t.dat", "b.dat", "r.dat", "il.dat", "s.dat", "pa.dat"}) {
    EXPECT_TRUE(std::filesystem::exists(SaveFile(name))) << name;
  }

  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr && LobbyBar()->logic; }));
  // The lobby's first tutorial step comes 0.1 s after the bar opens, game time paused or not.
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 0);
  framework::Time::Pause();
  Step(10);
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 201);
  framework::Time::Continue();
  EXPECT_FALSE(InBattle());
  lobby::TopPanelLogic* bar = LobbyBar()->logic.Get();
  EXPECT_EQ(bar->nowPage, 2);
  EXPECT_EQ(UIManager::GetActiveUI<lobby::EndlessPanelRef>(UIType::无尽界面), nullptr);
  EXPECT_NE(UIManager::GetActiveUI<lobby::MainPanelRef>(UIType::主页界面), nullptr);
  ASSERT_TRUE(LobbyBar()->goldT);
  EXPECT_EQ(LobbyBar()->goldT->text(), std::to_string(
      data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 1001)));
  EXPECT_GE(data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 1001), 250);
}

// The player's progress is in the cloud; on a device without it the newer archive
// is offered, and accepting it restarts the game on it.
TEST_F(GameScenarioTest, ANewerCloudArchiveAcceptedInTheDialogReplacesTheSave) {
  Boot();
  ASSERT_TRUE(StepUntil([this] { return InBattle() && log_.Contains("云存档检测:0"); }));
  data::RoleHandle::SaveNovice(1);
  data::BackpackHandle::AddItemByItem({data::Table::ItemType::Material, 1001, 250});
  data::DataBase* store = Global::instance->dataBase;
  store->isCanUp = true;
  for (int upload = 1; upload <= 2; ++upload) {
    int answered = 0;
    store->UpCloud(true, false, [&](bool ok) { answered = ok ? 1 : -1; });
    ASSERT_TRUE(StepUntil([&] { return answered != 0; }));
    ASSERT_EQ(answered, 1);
  }
  // An archive holds the count from before its own upload: after the two uploads the
  // device has 2, and quitting uploads once more, an archive holding 2.
  Restart([this] { std::filesystem::remove_all(dir_.path() + "/Data"); });

  ASSERT_TRUE(StepUntil([] { return UIManager::GetActiveUI<ui::PromptPopRef>(UIType::通用提示弹窗) != nullptr; }));
  ui::PromptPopRef* dialog = UIManager::GetActiveUI<ui::PromptPopRef>(UIType::通用提示弹窗);
  EXPECT_EQ(dialog->text->text(), ui::LocalizedTextManager::Translation("云存档与本地存档不匹配是否覆盖", 42));
  EXPECT_TRUE(framework::Time::paused);
  Step(30);  // the dialog's opening, on unscaled time
  ASSERT_TRUE(engine::PointerSimulator::Tap("Canvas/Highest/通用提示弹窗/Panel/Sure"));
  ASSERT_TRUE(StepUntil([this] { return log_.Contains("云存档覆盖本地"); }));
  EXPECT_TRUE(std::filesystem::exists(SaveFile("i.dat.old")));

  // The restart in place reads the archive's save: past the tutorial, into the lobby.
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr; }));
  EXPECT_FALSE(InBattle());
  EXPECT_TRUE(StepUntil([] { return engine::SceneManager::GetSceneByName("Battle_1") == nullptr; }));
  Step(30);
  EXPECT_FALSE(InBattle());
  EXPECT_EQ(engine::SceneManager::GetSceneByName("Battle_1"), nullptr);
  EXPECT_GE(data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 1001), 250);
  EXPECT_EQ(Global::instance->dataBase->GetData().baseInfo.UpCloudCount, 2);
  Step(60);
  EXPECT_EQ(UIManager::GetActiveUI<ui::PromptPopRef>(UIType::通用提示弹窗), nullptr) << "asked once";
}

// The shared reward popup on the built content: its cells from the lobby's pools,
// and on closing, the gold flying to the lobby bar's counter.
TEST_F(GameScenarioTest, ARewardClosedInTheLobbyFliesToTheGoldCounter) {
  Boot();
  ASSERT_TRUE(StepUntil([this] { return InBattle(); }));
  data::RoleHandle::SaveNovice(1);
  data::RoleHandle::SaveNovice(2);  // past the lobby's tutorial, whose overlay would hold the tap back
  Global::instance->EndGame("Battle_1");
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr && LobbyBar()->logic; }));
  ASSERT_NE(battle::LobbyManager::instance, nullptr);

  auto* pop = UIManager::Open<ui::GetRewardPopRef>(UIType::获得奖励弹窗);
  pop->logic->OpenPlane(true, true);
  pop->logic->SetData({{data::Table::ItemType::Material, 1001, 250}}, nullptr, false, false);
  Step(30);
  engine::Transform* cells = pop->con->transform();
  ASSERT_EQ(cells->childCount(), 2);  // the template's first child, then the cell
  auto* cell = cells->GetChild(1)->gameObject()->GetComponent<ui::RewardItemRef>();
  ASSERT_NE(cell->iconI->sprite(), nullptr);
  EXPECT_EQ(cell->iconI->sprite()->name(), data::ConfigHandle::Config()->GetPropByid(1001)->icon);
  EXPECT_EQ(cell->numT->text(), "250");

  ASSERT_TRUE(engine::PointerSimulator::Tap("Canvas/Highest/获得奖励弹窗/Panel/Close"));
  ASSERT_TRUE(StepUntil([] { return UIManager::GetActiveUI<framework::UIBehaviour>(UIType::飞行物容器) != nullptr; }));
  engine::Transform* box = UIManager::GetActiveUI<framework::UIBehaviour>(UIType::飞行物容器)->transform();
  EXPECT_EQ(box->childCount(), 3);  // 250 gold: two hundreds and one
  Step(75);
  EXPECT_EQ(box->childCount(), 0);  // landed on the counter and back in their pool
  EXPECT_EQ(UIManager::GetActiveUI<ui::GetRewardPopRef>(UIType::获得奖励弹窗), nullptr);
}

// Quitting runs frames until the quit-time upload answers, or for a bounded time
// when the server keeps it waiting (well short of the request's own time-out).
TEST_F(GameScenarioTest, QuittingLetsTheCloudUploadAnswerWithinItsBound) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the server holds its answer" : "the server answers");
    if (!running_) Boot();
    ASSERT_TRUE(StepUntil([this] { return InBattle() && log_.Contains("云存档检测:0"); }));
    ASSERT_TRUE(StepUntil([] { return !data::DataBase::UploadRunning(); }));
    data::DataBase* store = Global::instance->dataBase;
    store->isCanUp = true;
    const int64_t count = store->GetData().baseInfo.UpCloudCount;
    const std::size_t requests = server_->RequestLog().size();
    server_->SetHoldAnswers(held);
    lobby::GameProgram::quitUploadSeconds = held ? 1 : 5;
    const double before = clock().Seconds();

    lobby::GameProgram::Stop(eng());
    running_ = false;
    const double waited = clock().Seconds() - before;
    server_->SetHoldAnswers(false);
    lobby::GameProgram::quitUploadSeconds = 5;
    if (held) {
      EXPECT_GE(waited, 1.0);
      EXPECT_LT(waited, 1.5);
      EXPECT_TRUE(log_.Contains("quitting without the cloud upload's answer"));
    } else {
      const std::vector<std::string> seen = server_->RequestLog();
      ASSERT_EQ(seen.size(), requests + 1) << "the upload left";
      EXPECT_EQ(seen.back(), "/api/User/Sync 200");
    }
    // The next start reads the count that the upload's answer saved.
    log_.Clear();
    Restart();
    ASSERT_TRUE(StepUntil([] { return Global::instance && Global::instance->dataBase; }));
    EXPECT_EQ(Global::instance->dataBase->GetData().baseInfo.UpCloudCount, count + (held ? 0 : 1));
  }
}

// Drawn in software: the lobby after the first battle, on its home page.
TEST_F(GameScenarioTest, TheLobbyOpensOnTheHomePageUnderTheBarWithItsCounters) {
  Boot();
  // A level battle (its row read), so the lobby opens without the endless page.
  ASSERT_TRUE(StepUntil([this] { return InBattle() && battle::LevelManager::instance &&
                                        battle::LevelManager::instance->HasLevelRow(); }));
  data::RoleHandle::SaveNovice(1);
  data::RoleHandle::SaveNovice(2);  // past the lobby's tutorial, whose overlay would darken the picture
  data::BackpackHandle::AddItemByItem({data::Table::ItemType::Material, 1001, 123456});
  data::BackpackHandle::AddItemByItem({data::Table::ItemType::Material, 1002, 880});
  Global::instance->EndGame("Battle_1");
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr; }));
  Step(90);
  engine::Display& display = engine::Display::Get();
  display.SetBackend(engine::RenderBackend::Software);
  // Kept in the build folder for a look; in the test's folder when run by hand.
  const char* bin = std::getenv("VESK_BINARY_DIR");
  std::string shot = (bin ? std::string(bin) : dir_.path()) + "/home_page.png";
  ASSERT_TRUE(display.SaveScreenshot(shot));
  display.SetBackend(engine::RenderBackend::None);
  EXPECT_EQ(LobbyBar()->goldT->text(), "123K");
  EXPECT_EQ(LobbyBar()->diamondT->text(), "880");
  // Rows count from the bottom: the start button's yellow at 600 below the centre,
  // the bar's dark strip along the top.
  const engine::Texture2D& frame = display.screen();
  ASSERT_EQ(frame.width(), 1080);
  engine::Color play = frame.GetPixel(340, 360);
  EXPECT_GT(play.r, 0.8f);
  EXPECT_GT(play.g, 0.6f);
  EXPECT_LT(play.b, 0.45f);
  engine::Color strip = frame.GetPixel(540, 1910);
  EXPECT_LT(strip.r + strip.g + strip.b, 0.6f);
}

// A battle started from the lobby ends through the results panel and the reward
// popup back in the lobby, its rewards granted once and in the save files.
TEST_F(GameScenarioTest, ABattleFromTheLobbyEndsThroughItsResultsWithTheRewardsSaved) {
  using data::Table::ItemType;
  auto gold = [] { return data::BackpackHandle::GetItemCountByType(ItemType::Material, 1001); };
  Boot();
  ASSERT_TRUE(StepUntil([this] { return InBattle(); }));
  data::RoleHandle::SaveNovice(1);
  Global::instance->EndGame("Battle_1");
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr && LobbyBar()->logic; }));

  Global::instance->StartGame("Battle_1", 101);
  ASSERT_TRUE(StepUntil([this] { return InBattle() && battle::LevelManager::instance &&
                                        battle::LevelManager::instance->player; }));
  battle::LevelManager* level = battle::LevelManager::instance;
  level->SetGoldNum(40);
  level->deathEnmeyNumber = 1;
  const int64_t before = gold();
  level->Complete();
  auto results = [] { return UIManager::GetActiveUI<ui::SettlementPanelRef>(UIType::结算界面); };
  ASSERT_NE(results(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return results()->button->gameObject()->activeInHierarchy(); }));
  ASSERT_TRUE(engine::PointerSimulator::Tap("Canvas/Highest/结算界面/Panel/Continue"));
  auto pop = [] { return UIManager::GetActiveUI<ui::GetRewardPopRef>(UIType::获得奖励弹窗); };
  ASSERT_TRUE(StepUntil([&] { return pop() && pop()->button->gameObject()->activeInHierarchy(); }));
  const int64_t won = gold() - before;
  EXPECT_GE(won, 40) << "the run's gold and the tier's draw";
  EXPECT_TRUE(InBattle()) << "the battle waits for the reward popup";
  ASSERT_TRUE(engine::PointerSimulator::Tap("Canvas/Highest/获得奖励弹窗/Panel/Close"));
  ASSERT_TRUE(StepUntil([this] { return !InBattle() && LobbyBar() != nullptr; }));
  EXPECT_EQ(battle::LevelManager::instance, nullptr);
  EXPECT_FALSE(framework::Time::paused);
  Step(60);
  EXPECT_EQ(results(), nullptr);
  EXPECT_EQ(gold(), before + won);

  Restart();
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr && LobbyBar()->logic; }));
  EXPECT_EQ(gold(), before + won) << "read back from the save files";
}

TEST_F(GameScenarioTest, AFailedLoginStaysOnTheLogoPage) {
  server_.reset();  // nobody answers
  Boot();
  ASSERT_TRUE(StepUntil([this] { return Global::instance && Global::instance->dataBase; }));
  ASSERT_TRUE(StepUntil([this] { return log_.Contains("orvik登录: failed"); }));
  Step(60);
  EXPECT_NE(UIManager::GetActiveUI<ui::LogoPanelRef>(UIType::Logo界面), nullptr);
  EXPECT_TRUE(framework::Time::paused);
  EXPECT_FALSE(InBattle());
}

}  // namespace
