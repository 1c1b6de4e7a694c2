/*
 * Drives Global from OnCreate through login, cloud check, battle, lobby and restart, with a fake
 * cloud, a fake battle controller and recording screen hooks in place of the real ones. Login and
 * download callbacks are stored and fired by the tests, so a stage can be inspected while it
 * waits; scene changes then need a few Step frames. The fixture installs static hooks that capture
 * it and clears them in its destructor. Save files live in a temporary folder that outlasts a
 * restart within a test, which is how a new store is seen to read what the previous one wrote.
 */
#include "data/startup/global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/rules/role_handle.h"
#include "data/startup/game_flow.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/kernel.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/scene/scene_manager.h"
#include "framework/tasks/async_task.h"
#include "framework/time/time.h"
#include "framework/time/time_zone.h"
#include "framework/ui/ui_manager.h"
#include "tests/data/store/store_fixture.h"

namespace {

using data::DataBase;
using data::GameMode;
using data::Global;
using data::RoleHandle;

// Two hours before Monday's midnight, so adding 2 * 3600 crosses the daily and the weekly boundary
// together.
constexpr int64_t kSunday = 1767484800 + 22 * 3600;  // 2026-01-04 22:00 UTC, a Sunday

// The login and archive answers are the test's; uploads are recorded.
class StartupSdk : public vesk_test::FakeCloud {
 public:
  // The callback is kept, not called, so start-up stays at the login question until a test answers
  // it.
  void Login(const std::string&, platform::ResultCallback callback) override { logins.push_back(std::move(callback)); }
  void LoadFromCloud(platform::ResultCallback callback) override { downloads.push_back(std::move(callback)); }

  // Copies the callback before running it, because the call may append to the same vector: a
  // failed download with a retry left asks again at once, and a reallocation would destroy the
  // callback while it runs. Answered entries stay in place, so the size counts requests made, not
  // requests still open.
  static void AnswerLast(std::vector<platform::ResultCallback>& calls, int code, const std::string& text = "") {
    ASSERT_FALSE(calls.empty());
    auto callback = calls.back();
    callback(code, text);
  }
  std::vector<platform::ResultCallback> logins, downloads;
};

// A battle controller that records what start-up asks of it.
class FakeLevel : public data::LevelFlow {
 public:
  FakeLevel(int32_t id, std::string scene, bool hasRow) : id(id), scene(std::move(scene)), hasRow(hasRow) {}
  void ClearLevel() override { ++clears; }
  bool HasLevelRow() const override { return hasRow; }
  int32_t id;
  std::string scene;
  bool hasRow;
  int clears = 0;
};

class GlobalTest : public vesk_test::EngineTest {
 protected:
  GlobalTest() {
    engine::AudioOutput::UseNullOutput();
    engine::Application::SetPersistentDataPath(dir_.path());
    framework::Runtime::Refresh();
    framework::SceneManager::ResetForTests();
    framework::UIManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    framework::AsyncTask::Init();
    // With a zero offset local midnight is UTC midnight, which the day and week sums in the tests
    // rely on.
    framework::Time::SetTimeZone(std::make_shared<framework::OffsetTimeZone>(0));
    framework::Time::Continue();
    clock().SetUnixMillis(kSunday * 1000);
    engine::Random::SetSource(std::make_shared<engine::RandomSource>(7));
    platform::SdkFuc::Instance = &sdk_;

    // Global owns the controller as its component; level_ merely borrows the latest one.
    data::LevelFlow::Create = [this](Global& g, int32_t id, const std::string& scene) -> data::LevelFlow* {
      level_ = g.AddComponent<FakeLevel>(id, scene, endlessNext_ ? false : true);
      return level_;
    };
    data::GameScreens::OpenLobbyBar = [this](int32_t page, bool isEndless) {
      lobby_.push_back(std::to_string(page) + (isEndless ? " endless" : ""));
    };
    // Puts the second argument into the text so a test can check it: key "a" with 42 gives
    // "[42]a".
    data::GameScreens::Translation = [](const std::string& key, int32_t language) {
      return "[" + std::to_string(language) + "]" + key;
    };
    // Both answers are kept, so the dialog counts as open until a test calls sure_ or cls_.
    data::GameScreens::OpenConfirm = [this](const std::string& text, std::function<void(data::CloseDialog)> sure,
                                            std::function<void(data::CloseDialog)> cls) {
      dialog_ = text;
      sure_ = std::move(sure);
      cls_ = std::move(cls);
      return true;
    };

    engine::SceneManager::SetBuildScenes({"Init", "Battle_1"});
    engine::SceneManager::RegisterScene("Init", [](engine::Scene*) {
      auto* cam = engine::GameObject::Create("UICamera");
      cam->SetTag("UICamera");
      cam->AddComponent<engine::Camera>();
      auto* canvas = engine::GameObject::Create("Canvas");
      for (const char* n : {"Hidden", "NoneUI", "Dynamic", "Bottom", "Middle", "Top", "Highest", "Popup"}) {
        engine::GameObject::Create(n, canvas->transform());
      }
      canvas->AddComponent<framework::Kernel>();
    });
    // The initial scene is destroyed after Init has become active, so there is an active scene
    // throughout.
    engine::Scene* untitled = engine::SceneManager::GetActiveScene();
    engine::SceneManager::SetActiveScene(engine::SceneManager::LoadScene("Init"));
    eng().DestroyScene(untitled);
    canvas_ = engine::GameObject::Find("Canvas");
  }
  // The hooks are static and hold this fixture's address, as does the SDK pointer to sdk_; left
  // set, they would dangle once the fixture is gone.
  ~GlobalTest() override {
    data::LevelFlow::Create = nullptr;
    data::GameScreens::OpenLobbyBar = nullptr;
    data::GameScreens::Translation = nullptr;
    data::GameScreens::OpenConfirm = nullptr;
    platform::SdkFuc::Instance = nullptr;
    framework::Time::SetTimeZone(nullptr);
    framework::FileHelper::Shutdown();
    engine::Application::SetPersistentDataPath("");
    framework::Runtime::Refresh();
  }

  void TearDown() override {
    AnswerUploads();
    framework::Time::Continue();  // paused game time must not reach the next test
    EngineTest::TearDown();
  }

  // Uploads still waiting fail, so the next start may upload again.
  void AnswerUploads() {
    while (!sdk_.pending.empty()) sdk_.Answer(0);
  }

  // Start-up as the loading page's finish runs it, up to the login question.
  Global* Start() {
    global_ = canvas_->AddComponent<Global>();
    global_->OnCreate();
    return global_;
  }
  // Start-up with a successful login, then the scene load it may start.
  void StartAndLogIn() {
    // Code 1 means success; the frames afterwards let the tutorial battle's scene finish loading.
    Start();
    StartupSdk::AnswerLast(sdk_.logins, 1, "{}");
    Step(6);
  }
  // The seven records as the files hold them.
  DataBase::DataSave OnDisk() {
    // Shutting the file helper down first gets queued writes onto the disk. A second store then
    // reads the files, and its data is copied out before it is disposed.
    framework::FileHelper::Shutdown();
    auto store = framework::Create<DataBase>();
    store->Init();
    DataBase::DataSave copy = store->GetData();
    store->Dispose();
    return copy;
  }
  // Works on a copy, so the live save is unchanged. Role 7 marks data that came from the archive,
  // since a new player uses hero 2.
  std::string Archive(int32_t upCloudCount, int64_t upCloudTime) {
    DataBase::DataSave save = global_->dataBase->GetData();
    save.baseInfo.UpCloudCount = upCloudCount;
    save.baseInfo.UpCloudTime = upCloudTime;
    save.roleInfo.player.roleID = 7;
    return save.ToArchive();
  }
  std::string SaveFile(const std::string& name) const { return dir_.path() + "/Data/" + name; }

  vesk_test::TempDir dir_;
  StartupSdk sdk_;
  engine::GameObject* canvas_ = nullptr;
  Global* global_ = nullptr;
  // Not cleared by EndGame; a test that expects no new battle sets it to null first.
  FakeLevel* level_ = nullptr;
  // Read when the controller is created, so it must be set before StartGame.
  bool endlessNext_ = false;
  std::vector<std::string> lobby_;
  std::string dialog_;
  std::function<void(data::CloseDialog)> sure_, cls_;
};

TEST_F(GlobalTest, AFailedLoginLeavesTheGamePausedOnTheLogoPage) {
  Start();
  EXPECT_EQ(Global::instance, global_);
  ASSERT_EQ(sdk_.logins.size(), 1u);
  EXPECT_TRUE(framework::Time::paused);
  EXPECT_EQ(global_->Border, engine::Vector4(12, 12, 20, 20));
  StartupSdk::AnswerLast(sdk_.logins, 0);
  // Gives a retry or a scene load the frames it would need, so that their absence means something.
  Step(6);
  EXPECT_TRUE(framework::Time::paused);
  EXPECT_FALSE(log_.Contains("存档初始化完成"));
  EXPECT_TRUE(sdk_.downloads.empty());
  EXPECT_EQ(sdk_.logins.size(), 1u) << "nothing retries";
}

// The data folder is empty here, which makes this a first start: level 0 begins without passing
// through the lobby.
TEST_F(GlobalTest, ANewPlayerGoesStraightIntoTheTutorialBattleWithHeroTwo) {
  StartAndLogIn();
  EXPECT_FALSE(framework::Time::paused);
  EXPECT_TRUE(log_.Contains("存档初始化完成"));
  EXPECT_EQ(RoleHandle::GetUseRole(), 2);
  ASSERT_NE(level_, nullptr);
  EXPECT_EQ(level_->id, 0);
  EXPECT_EQ(level_->scene, "Battle_1");
  EXPECT_EQ(global_->levelManager, level_);
  EXPECT_EQ(global_->gameMode, GameMode::Battle);
  EXPECT_NE(engine::SceneManager::GetSceneByName("Battle_1"), nullptr);
  EXPECT_TRUE(lobby_.empty());
  EXPECT_EQ(sdk_.downloads.size(), 1u) << "the cloud check follows the login";
}

TEST_F(GlobalTest, EndGameReturnsToTheLobbyAndReopensEndlessAfterAnEndlessRun) {
  StartAndLogIn();
  FakeLevel* level = level_;
  global_->EndGame("Battle_1");
  EXPECT_EQ(level->clears, 1);
  EXPECT_TRUE(level->isDisposed);
  EXPECT_EQ(global_->levelManager, nullptr);
  EXPECT_EQ(global_->gameMode, GameMode::Lobby);
  // The controller and the game mode change inside EndGame itself, while the scene's unloading
  // needs frames.
  Step(6);
  EXPECT_EQ(engine::SceneManager::GetSceneByName("Battle_1"), nullptr);

  endlessNext_ = true;
  // This controller reports no level row, so ending its run opens the lobby bar a second time for
  // endless, after the plain "2" of the first battle.
  global_->StartGame("Battle_1", 9001);
  Step(6);
  EXPECT_EQ(global_->gameMode, GameMode::Battle);
  global_->EndGame("Battle_1");
  EXPECT_EQ(lobby_, (std::vector<std::string>{"2", "2 endless"}));
}

TEST_F(GlobalTest, APlayerPastTheFirstTutorialGetsTheLobbyBarOnTheHomePage) {
  StartAndLogIn();
  RoleHandle::SaveNovice(1);
  global_->EndGame("Battle_1");
  // EndGame has already opened the bar once; clearing the list lets the later check count just the
  // restart's own call.
  lobby_.clear();
  level_ = nullptr;
  // Restart in place in the lobby: no scene to unload, the files are written
  // before the new store reads them.
  global_->BackLoading();
  EXPECT_EQ(global_->gameMode, GameMode::Lobby);
  EXPECT_EQ(sdk_.logins.size(), 2u);
  EXPECT_TRUE(framework::KernelInternalComponent::Alive());
  StartupSdk::AnswerLast(sdk_.logins, 1, "{}");
  Step(6);
  EXPECT_EQ(lobby_, std::vector<std::string>{"2"});
  EXPECT_EQ(level_, nullptr);
  // The flag was set before the restart, so the new store must have read it from the files.
  EXPECT_TRUE(RoleHandle::CheckNovice(1));
}

// A new player's upload count is 0, so an archive count of 0 matches and allows uploads silently,
// while 3 is greater and opens the dialog with the game paused. A failed, empty or damaged answer
// leaves uploads forbidden.
TEST_F(GlobalTest, ArchiveAnswers) {
  struct Case {
    const char* name;
    int code;
    int archiveCount;  // -1: empty text, -2: a damaged archive
    bool dialog;
    bool canUp;
  };
  const Case cases[] = {
      {"download failed", 0, 0, false, false},
      {"no archive", 1, -1, false, false},
      {"damaged archive", 1, -2, false, false},
      {"same count", 1, 0, false, true},
      {"greater count", 1, 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAndLogIn();
    ASSERT_EQ(sdk_.downloads.size(), 1u);
    std::string text;
    if (c.archiveCount == -2) text = R"({"baseInfo": {}, "roleInfo": null})";
    if (c.archiveCount >= 0) text = Archive(c.archiveCount, kSunday - 100);
    StartupSdk::AnswerLast(sdk_.downloads, c.code, text);
    EXPECT_EQ(!dialog_.empty(), c.dialog);
    EXPECT_EQ(global_->dataBase->isCanUp, c.canUp);
    if (c.canUp) {
      // The upload interval is then measured from the archive's last upload, not from this start.
      EXPECT_EQ(global_->dataBase->firstUpCloudTime, kSunday - 100);
    }
    EXPECT_EQ(framework::Time::paused, c.dialog);
    if (c.dialog) {
      EXPECT_EQ(dialog_, "[42]云存档与本地存档不匹配是否覆盖");
    }
    EXPECT_EQ(sdk_.downloads.size(), 1u) << "no retries were left";
    if (c.archiveCount == -2) {
      EXPECT_TRUE(log_.Contains("解析失败:the archive has no record"));
    }

    // Each case starts afresh.
    canvas_->GetComponent<Global>()->RemoveAllComponents();
    engine::Object::DestroyImmediate(global_);
    AnswerUploads();
    // Deleted after Global is gone, so a save made on its way out cannot reach the next case,
    // which must be a first start with count 0 again.
    std::filesystem::remove_all(dir_.path() + "/Data");
    sdk_.logins.clear();
    sdk_.downloads.clear();
    dialog_.clear();
    log_.Clear();
  }
}

TEST_F(GlobalTest, RetriesWaitASecondForAnEmptyArchiveAndRunAtOnceAfterAFailure) {
  StartAndLogIn();
  global_->CheckCloud(1);
  ASSERT_EQ(sdk_.downloads.size(), 2u);
  StartupSdk::AnswerLast(sdk_.downloads, 1, "");
  Step(30);
  EXPECT_EQ(sdk_.downloads.size(), 2u) << "half a second in, still waiting";
  // Thirty frames are half a second, so the 70 frames in total pass the one-second wait.
  Step(40);
  EXPECT_EQ(sdk_.downloads.size(), 3u);

  global_->CheckCloud(1);
  StartupSdk::AnswerLast(sdk_.downloads, 500);
  // Three downloads so far, a fourth from CheckCloud and a fifth from the retry, which is sent
  // inside the failing callback with no frame between.
  EXPECT_EQ(sdk_.downloads.size(), 5u);
  // Set by hand so the next check shows that the last failure, with no retry left, takes the
  // permission away.
  global_->dataBase->isCanUp = true;
  StartupSdk::AnswerLast(sdk_.downloads, 500);
  EXPECT_FALSE(global_->dataBase->isCanUp);
}

TEST_F(GlobalTest, DecliningTheArchiveUploadsTheLocalSaveAtOnce) {
  StartAndLogIn();
  StartupSdk::AnswerLast(sdk_.downloads, 1, Archive(5, kSunday - 5));
  ASSERT_TRUE(cls_);
  int closed = 0;
  // The handler must call the close function it receives, exactly once, or the dialog would stay
  // up.
  cls_([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(framework::Time::paused);
  EXPECT_TRUE(log_.Contains("上传本地存档"));
  // Forced: the archive's last upload was five seconds ago.
  ASSERT_EQ(sdk_.uploads.size(), 1u);
  EXPECT_EQ(sdk_.uploads[0], global_->dataBase->GetData().ToArchive());
}

TEST_F(GlobalTest, AcceptingTheArchiveWritesItThenRestartsOnIt) {
  StartAndLogIn();
  const int64_t before = global_->dataBase->instanceID;
  const std::string archive = Archive(5, kSunday - 5);
  // The overwrite keeps the old files aside as .old, so they have to exist before the answer
  // arrives.
  framework::FileHelper::Shutdown();  // the first start's files are on disk
  StartupSdk::AnswerLast(sdk_.downloads, 1, archive);
  ASSERT_TRUE(sure_);
  int closed = 0;
  sure_([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(log_.Contains("云存档覆盖本地"));
  // The restart unloaded the battle and made a new framework and store on the files.
  EXPECT_EQ(global_->gameMode, GameMode::Lobby);
  EXPECT_NE(global_->dataBase->instanceID, before);
  // Seven can come only from the archive; the first start had chosen hero 2.
  EXPECT_EQ(global_->dataBase->GetData().roleInfo.player.roleID, 7);
  EXPECT_EQ(global_->dataBase->GetData().baseInfo.UpCloudCount, 5);
  EXPECT_TRUE(std::filesystem::exists(SaveFile("r.dat.old")));
  EXPECT_EQ(sdk_.logins.size(), 2u);
  EXPECT_TRUE(framework::Time::paused) << "the new start-up waits for its login";
  Step(6);
  EXPECT_EQ(engine::SceneManager::GetSceneByName("Battle_1"), nullptr);
}

TEST_F(GlobalTest, QuittingWritesAllSevenRecords) {
  StartAndLogIn();
  // With the folder emptied, a file found later must have been written by the quit.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() + "/Data")) std::filesystem::remove(entry);
  global_->dataBase->GetData().backpackInfo.backpacks[data::Table::ItemType::Material].push_back({.id = 11, .num = 4});
  eng().SendApplicationQuit();
  for (const char* name : {"i.dat", "t.dat", "b.dat", "r.dat", "il.dat", "s.dat", "pa.dat"}) {
    EXPECT_TRUE(std::filesystem::exists(SaveFile(name))) << name;
  }
  // Read after the existence checks, because OnDisk opens and disposes a store on the same folder.
  EXPECT_EQ(OnDisk().backpackInfo.backpacks[data::Table::ItemType::Material].back().num, 4);
}

TEST_F(GlobalTest, RestartsAcrossMidnightAndMondaySeeTheResets) {
  StartAndLogIn();
  RoleHandle::SetSweepNum(1, 2);
  const int64_t week = global_->dataBase->GetData().baseInfo.weekUpdateTime;
  EXPECT_EQ(week, kSunday + 2 * 3600);  // the coming Monday
  // Leaves the battle first, so both restarts below happen in place in the lobby.
  global_->EndGame("Battle_1");

  clock().SetUnixMillis((kSunday + 3600) * 1000);  // the same evening
  global_->BackLoading();
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 2);

  clock().SetUnixMillis((kSunday + 2 * 3600 + 30) * 1000);  // just past Monday's midnight
  global_->BackLoading();
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 0);
  // Fetched after the restart, since each restart makes a new store and a reference into the old
  // one would dangle.
  const data::BaseInfo& base = global_->dataBase->GetData().baseInfo;
  EXPECT_EQ(base.updateTime, kSunday + 2 * 3600 + 86400);
  EXPECT_EQ(base.weekUpdateTime, kSunday + 2 * 3600 + 7 * 86400);
  EXPECT_EQ(OnDisk().baseInfo.weekUpdateTime, base.weekUpdateTime);
}

}  // namespace
