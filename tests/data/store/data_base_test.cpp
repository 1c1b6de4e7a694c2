/*
 * Exercises DataBase directly: first start, daily and weekly resets, damaged files, archives and
 * the upload gate. The tests share a fixture that fills small tables, pins the time zone and
 * writes raw bytes where a save file belongs; MakeStore then builds a store on that folder, and
 * save() reaches its records. Writes may wait in the FileHelper queue, so tests that look at the
 * disk dispose the store, shut the helper down or wait for the queue first where that matters.
 * Uploads stay open until cloud_.Answer, which lets a test act while one is running.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "data/rules/role_handle.h"
#include "framework/audio/audio_manager.h"
#include "framework/time/time.h"
#include "tests/data/store/store_fixture.h"

namespace {
using namespace data;
using vesk_test::StoreTest;

// Being a Thursday, it puts the next Monday at kJan1 + 4 * 86400.
constexpr int64_t kJan1 = 1767225600;  // 2026-01-01 00:00:00 UTC, a Thursday

class DataBaseTest : public StoreTest {
 protected:
  // Heroes 1 and 3 have no price and count as free, while 2 has to be bought. The sign-in list
  // takes the first item of each seven1 row in table order: 1001 from row 70 and 1002 from row 72,
  // with row 71 left out for its type.
  DataBaseTest() {
    framework::Time::SetTimeZone(std::make_shared<framework::OffsetTimeZone>(0));
    Table::RoleDefine free1{.id = 1};
    Table::RoleDefine paid{.id = 2, .price = {{Table::ItemType::Material, 1002, 100}}};
    Table::RoleDefine free3{.id = 3};
    tables_->Role = {free1, paid, free3};
    Table::StoreDefine day1{.id = 70, .type = Table::StoreType::seven1, .item = {{Table::ItemType::Material, 1001, 500}}};
    Table::StoreDefine other{.id = 71, .type = Table::StoreType::seven2, .item = {{Table::ItemType::Material, 1002, 5}}};
    Table::StoreDefine day2{.id = 72, .type = Table::StoreType::seven1,
                            .item = {{Table::ItemType::Material, 1002, 20}, {Table::ItemType::Material, 1001, 1}}};
    tables_->Store = {day1, other, day2};
    LoadTables();
  }
  // These settings are static and would carry over into later tests; some cases here switch the
  // music off and change the device language.
  ~DataBaseTest() override {
    framework::Time::SetTimeZone(nullptr);
    engine::Application::ResetSystemLanguage();
    framework::AudioManager::SetMusicEnable(true);
  }

  // Creates the folder itself because a test may write before a store exists. The temporary stream
  // closes at the end of the statement, so the bytes are there on return.
  void WriteRaw(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dir_.path() + "/Data");
    std::ofstream(SaveFile(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string.
  std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(DataBaseTest, FirstStartWipesPreferencesOwnsTheFreeHeroesAndFillsTheSignInList) {
  engine::PlayerPrefs::SetString("junk", "x");
  // Stored before the start so that the wipe has something to remove; had it survived, the music
  // would be off.
  engine::PlayerPrefs::SetInt("BGM", 0);
  engine::Application::SetSystemLanguage(engine::SystemLanguage::ChineseSimplified);
  MakeStore(true);

  EXPECT_FALSE(engine::PlayerPrefs::HasKey("junk"));
  EXPECT_TRUE(framework::AudioManager::enableMusic);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("语言"), 6);
  EXPECT_EQ(save().baseInfo.firstTime, kJan1);
  EXPECT_TRUE(RoleHandle::GetUnlocked(1));
  EXPECT_FALSE(RoleHandle::GetUnlocked(2));
  EXPECT_EQ(RoleHandle::GetRoleInfo(3)->rank, 1);
  EXPECT_EQ(RoleHandle::GetUseRole(), 3);  // the last free hero of the table
  const auto& signIn = save().roleInfo.signIn.itemList;
  ASSERT_EQ(signIn.size(), 2u);
  EXPECT_EQ(signIn[0].id, 1001);
  EXPECT_EQ(signIn[1].id, 1002);
  // A new store may not upload until something allows it, so an untested local save cannot replace
  // the cloud's.
  EXPECT_FALSE(store_->isCanUp);
}

TEST_F(DataBaseTest, DeviceLanguagesMapOntoTheGamesLanguageSetting) {
  using L = engine::SystemLanguage;
  const std::pair<L, int> cases[] = {{L::Chinese, 6},  {L::ChineseSimplified, 6}, {L::Japanese, 22}, {L::Korean, 23},
                                     {L::ChineseTraditional, 41}, {L::French, 10}, {L::English, 10}};
  for (auto [language, setting] : cases) {
    // With the setting from the previous round removed, the value checked below must come from
    // this round's device language.
    engine::PlayerPrefs::DeleteAll();
    engine::Application::SetSystemLanguage(language);
    MakeStore()->FinishInit();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("语言"), setting) << static_cast<int>(language);
  }
  // A language already chosen stays.
  engine::Application::SetSystemLanguage(L::Korean);
  // A first-start time marks a returning player, whose preferences are not wiped. The setting
  // therefore stays at 10, left by the English case, although Korean would give 23.
  MakeStore()->GetData().baseInfo.firstTime = kJan1;
  store_->FinishInit();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("语言"), 10);
}

TEST_F(DataBaseTest, DailyResetRunsOncePerLocalDayAndTheWeekStampOnMondays) {
  MakeStore(true);
  // Both stamps name the next boundary, not the last reset: on Thursday the 1st they hold Friday's
  // midnight and the coming Monday's.
  EXPECT_EQ(save().baseInfo.updateTime, kJan1 + 86400);
  EXPECT_EQ(save().baseInfo.weekUpdateTime, kJan1 + 4 * 86400);  // Monday the 5th

  // A later start on the same day leaves the stamps.
  save().baseInfo.updateTime = kJan1 + 86400;
  clock().SetUnixMillis((kJan1 + 23 * 3600) * 1000);
  store_->ResetCheck();
  EXPECT_EQ(save().baseInfo.updateTime, kJan1 + 86400);

  // Past midnight the daily reset runs; past Monday the week stamp moves.
  clock().SetUnixMillis((kJan1 + 4 * 86400 + 60) * 1000);
  store_->ResetCheck();
  // The clock jumped past several midnights, yet one call moves the stamp from the 2nd straight to
  // the 6th, so it is counted from the present time and not advanced by a day. The week stamp
  // likewise goes to Monday the 12th.
  EXPECT_EQ(save().baseInfo.updateTime, kJan1 + 5 * 86400);
  EXPECT_EQ(save().baseInfo.weekUpdateTime, kJan1 + 11 * 86400);
}

TEST_F(DataBaseTest, SaveAllWritesTheSevenFilesAndTheNextStoreReadsThemBack) {
  MakeStore(true);
  BackpackInfo& backpack = save().backpackInfo;
  backpack.backpacks[Table::ItemType::Material].push_back(ItemInfo{.id = 1001, .num = 77});
  save().illustrationInfo.illustrationList.unlockSkill = {5, 9};
  // The records were changed in memory without saving, so what the next store reads depends on
  // this write.
  store_->Dispose();  // quitting writes every record at once
  for (const char* name : {"i.dat", "t.dat", "b.dat", "r.dat", "il.dat", "s.dat", "pa.dat"}) {
    EXPECT_TRUE(std::filesystem::exists(SaveFile(name))) << name;
  }
  MakeStore(true);
  EXPECT_EQ(save().backpackInfo.backpacks[Table::ItemType::Material].front().num, 77);
  EXPECT_EQ(save().illustrationInfo.illustrationList.unlockSkill, (std::vector<int32_t>{5, 9}));
  EXPECT_EQ(save().baseInfo.firstTime, kJan1);  // not a new player again
  EXPECT_TRUE(store_->damagedRecords.empty());
}

// A save file with the 4-byte count of `text` in front.
std::string Framed(const std::string& text) {
  std::string s(4, '\0');
  // Lowest byte first: a text of 300 bytes, 0x012C, gets the prefix 2C 01 00 00.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((text.size() >> (8 * i)) & 0xFF);
  return s + text;
}

TEST_F(DataBaseTest, AnIdatThatIsThereButUnusableIsDamageNotANewPlayer) {
  // Balanced brackets, so the depth is what makes this text unusable, not a syntax error.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* name;
    std::string bytes;  // empty with `folder`: a folder stands in the file's place
    bool folder = false;
  };
  // The first case announces 0x40, or 64, bytes but holds 9 after its count. Its length 13 is
  // passed explicitly because the text contains zero bytes, at which a plain C string would end.
  const Case cases[] = {
      {"lost its tail", std::string("\x40\x00\x00\x00{\"firstTi", 13)},
      {"empty", ""},
      {"zero count", std::string(4, '\0')},
      {"null", Framed("null")},
      {"no members", Framed("{}")},
      {"no first-start time", Framed(R"({"version":1,"UpCloudCount":3})")},
      {"nested too deep", Framed(R"({"version":)" + deep + "}")},
      {"folder", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_.path() + "/Data");
    engine::PlayerPrefs::DeleteAll();
    MakeStore(true);
    // Set after the first start, which wipes preferences. Together with hero 2, where a first
    // start would pick hero 3, it reveals whether the damaged start is mistaken for a new player.
    engine::PlayerPrefs::SetInt("BGM", 0);
    RoleHandle::UnlockRole(2);
    RoleHandle::SetUseRole(2);
    store_->SaveAll(false);
    const size_t signIn = save().roleInfo.signIn.itemList.size();
    std::filesystem::remove(SaveFile("i.dat"));
    if (c.folder) {
      std::filesystem::create_directories(SaveFile("i.dat") + "/inside");
    } else {
      WriteRaw("i.dat", c.bytes);
    }

    log_.Clear();
    MakeStore(true);
    EXPECT_EQ(store_->damagedRecords, std::vector<std::string>{"BaseInfo"});
    EXPECT_TRUE(log_.Contains("i.dat"));
    // The default of 1 would be returned if the key had been wiped, so 0 proves that it survived.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("BGM", 1), 0);  // preferences kept
    EXPECT_FALSE(framework::AudioManager::enableMusic);
    EXPECT_EQ(RoleHandle::GetUseRole(), 2);
    EXPECT_EQ(save().roleInfo.signIn.itemList.size(), signIn);
    // Even a rebuilt record needs a first-start time, because the next start would otherwise take
    // the missing value for damage again.
    EXPECT_NE(save().baseInfo.firstTime, 0);
    EXPECT_EQ(save().baseInfo.UpCloudCount, 0) << "rebuilt from defaults";
    if (!c.folder) {
      // The suffix is 1 in every round because the folder was emptied at its start. A folder in
      // the file's place has no bytes to compare.
      EXPECT_EQ(ReadRaw(SaveFile("i.dat.damaged.1")), c.bytes);
    }
    store_->Dispose();
    store_.reset();
    // Finishes with the old store and its queue before the next round deletes the folder, so that
    // no late write lands in it.
    framework::FileHelper::Shutdown();
  }
}

TEST_F(DataBaseTest, ADamagedRecordStartsFromItsDefaultsAndIsKeptAside) {
  // The count is right and the five bytes are valid JSON, but the record has to be an object, not
  // an array.
  WriteRaw("b.dat", std::string("\x05\x00\x00\x00[1,2]", 9));
  WriteRaw("r.dat", "");
  MakeStore(true);
  EXPECT_EQ(store_->damagedRecords, (std::vector<std::string>{"BackpackInfo", "RoleInfo"}));
  EXPECT_TRUE(save().backpackInfo.backpacks.empty());
  EXPECT_EQ(ReadRaw(SaveFile("b.dat.damaged.1")).size(), 9u);
  EXPECT_TRUE(std::filesystem::exists(SaveFile("r.dat.damaged.1")));
  EXPECT_TRUE(RoleHandle::GetUnlocked(1));  // i.dat was missing: a real first start
}

TEST_F(DataBaseTest, EveryDamagedStartKeepsItsOwnCopy) {
  WriteRaw("b.dat", Framed("[1]"));
  MakeStore(true);
  // Disposing writes a good b.dat, so it has to come before the second damaged file is put there
  // or it would overwrite it.
  store_->Dispose();
  WriteRaw("b.dat", Framed("[2]"));
  MakeStore(true);
  EXPECT_EQ(ReadRaw(SaveFile("b.dat.damaged.1")), Framed("[1]"));
  EXPECT_EQ(ReadRaw(SaveFile("b.dat.damaged.2")), Framed("[2]"));
}

TEST_F(DataBaseTest, ADamagedFileThatCannotBeSetAsideIsNeverReplaced) {
  // A folder in the file's place cannot be copied; without root, neither can a file
  // that may not be read.
  std::filesystem::create_directories(SaveFile("r.dat") + "/inside");
  // File permissions do not stop root from reading, so the unreadable file is tried just for other
  // users.
  const bool root = geteuid() == 0;
  if (!root) {
    WriteRaw("b.dat", Framed(R"({"backpacks":)"));
    std::filesystem::permissions(SaveFile("b.dat"), std::filesystem::perms::none);
  }
  MakeStore(true);
  // This call, SaveAll and ResetCheck each give the store a reason to write, and none of them may
  // touch the files it failed to copy. The queue is drained afterwards so that a late write would
  // show.
  RoleHandle::SetUseRole(3);
  store_->SaveAll(false);
  store_->ResetCheck();
  framework::FileHelper::Queue().WaitIdle();

  EXPECT_TRUE(std::filesystem::is_directory(SaveFile("r.dat") + "/inside"));
  EXPECT_EQ(log_.Count(engine::LogType::Error), root ? 1 : 2) << "said once per file, then quiet";
  EXPECT_TRUE(log_.Contains("cannot be set aside"));
  if (!root) {
    // Reading the file back needs the permission that was taken away above.
    std::filesystem::permissions(SaveFile("b.dat"), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadRaw(SaveFile("b.dat")), Framed(R"({"backpacks":)"));
  }
  EXPECT_TRUE(std::filesystem::exists(SaveFile("i.dat"))) << "the other records are written";
}

TEST_F(DataBaseTest, ArchiveKeepsTheRecordOrderAndRoundTrips) {
  MakeStore(true);
  save().backpackInfo.backpacks[Table::ItemType::Material].push_back(ItemInfo{.id = 1002, .num = 3});
  const std::string text = save().ToArchive();
  size_t at = 0;
  for (const char* key : {"baseInfo", "talentInfo", "backpackInfo", "roleInfo", "illustrationInfo", "storeInfo", "passInfo"}) {
    const size_t found = text.find(std::string("\"") + key + "\":");
    // Positions must rise strictly; the opening brace keeps the first key above zero.
    ASSERT_NE(found, std::string::npos) << key;
    EXPECT_GT(found, at) << key;
    at = found;
  }
  auto back = DataBase::DataSave::FromArchive(text);
  ASSERT_TRUE(back);
  // Compares whole records, so a field lost on the way out or back fails here even if it has no
  // check of its own.
  EXPECT_EQ(*back, save());
}

TEST_F(DataBaseTest, AnArchiveMissingARecordIsRefused) {
  MakeStore();
  SaveJson full = SaveJson::parse(save().ToArchive());
  struct Case {
    const char* name;
    std::function<void(SaveJson&)> damage;
  };
  const Case cases[] = {
      {"null record", [](SaveJson& j) { j["roleInfo"] = nullptr; }},
      {"missing record", [](SaveJson& j) { j.erase("passInfo"); }},
      {"wrong kind", [](SaveJson& j) { j["baseInfo"]["firstTime"] = "soon"; }},
      {"not an object", [](SaveJson& j) { j = SaveJson::array(); }},
      {"empty object", [](SaveJson& j) { j = SaveJson::object(); }},
      {"never started", [](SaveJson& j) { j["baseInfo"]["firstTime"] = 0; }},
      {"unknown version", [](SaveJson& j) { j["baseInfo"]["version"] = 2; }},
      {"negative upload count", [](SaveJson& j) { j["baseInfo"]["UpCloudCount"] = -1; }},
      {"nested too deep", [](SaveJson& j) {
         SaveJson deep = SaveJson::array();
         // Each round wraps the previous value in one more array, which makes 101 levels with the
         // innermost.
         for (int i = 0; i < 100; ++i) deep = SaveJson::array({deep});
         j["roleInfo"]["unknown"] = deep;
       }},
  };
  for (const Case& c : cases) {
    // Damages a fresh copy each time, so one case's damage does not carry into the next.
    SaveJson j = full;
    c.damage(j);
    std::string error;
    EXPECT_EQ(DataBase::DataSave::FromArchive(j.dump(), &error), nullptr) << c.name;
    // A refusal has to explain itself as well as return null; the cut-off text below shows that
    // the error argument may be left out.
    EXPECT_FALSE(error.empty()) << c.name;
  }
  EXPECT_EQ(DataBase::DataSave::FromArchive("{\"baseInfo\":"), nullptr);
}

TEST_F(DataBaseTest, SetDataReplacesTheSaveAndKeepsTheOldFilesAside) {
  MakeStore(true);
  store_->SaveAll(false);
  // Read with no wait for the queue, so SaveAll(false) must have finished writing by the time it
  // returns.
  const std::string oldRole = ReadRaw(SaveFile("r.dat"));

  store_->SetData(nullptr);  // ignored
  // A null save must leave the files alone too, not just the records in memory.
  EXPECT_FALSE(std::filesystem::exists(SaveFile("r.dat.old")));

  auto restored = std::make_unique<DataBase::DataSave>();
  restored->roleInfo.player.roleID = 42;
  // Ownership moves into the store. The former files are copied aside first and the new records
  // then written, so .old holds the earlier role while r.dat has 42.
  store_->SetData(std::move(restored));
  EXPECT_EQ(RoleHandle::GetUseRole(), 42);
  EXPECT_EQ(ReadRaw(SaveFile("r.dat.old")), oldRole);
  EXPECT_NE(ReadRaw(SaveFile("r.dat")).find("\"roleID\":42"), std::string::npos);
}

TEST_F(DataBaseTest, TheFilesKeptAsideHoldTheWritesStillQueued) {
  MakeStore(true);
  store_->SaveAll(false);
  // A write waiting behind a slow one when the archive arrives.
  framework::FileHelper::Queue().ExecuteAsync([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
  store_->GetData().roleInfo.player.roleID = 7;
  // This save waits behind the sleeping task. If SetData copied the files without letting the
  // queue finish, r.dat.old would miss role 7, and the late write could land on top of 42.
  store_->GetData().roleInfo.Save();
  auto restored = std::make_unique<DataBase::DataSave>();
  restored->roleInfo.player.roleID = 42;
  store_->SetData(std::move(restored));
  framework::FileHelper::Queue().WaitIdle();
  EXPECT_NE(ReadRaw(SaveFile("r.dat.old")).find("\"roleID\":7"), std::string::npos);
  EXPECT_NE(ReadRaw(SaveFile("r.dat")).find("\"roleID\":42"), std::string::npos);
}

struct Answers {
  std::vector<bool> got;
  // The returned function points at this object, which must outlive each upload it is given to.
  std::function<void(bool)> call() {
    return [this](bool ok) { got.push_back(ok); };
  }
};

// The first argument forces an upload past the 15-second interval, but not past a missing
// permission or an upload already running. Every path gives the caller one answer.
TEST_F(DataBaseTest, UploadGate) {
  MakeStore(true);
  Answers answers;

  // Not allowed: nothing goes out, even forced, but the caller hears false.
  store_->UpCloud(true, true, answers.call());
  EXPECT_TRUE(cloud_.uploads.empty());
  EXPECT_EQ(answers.got, std::vector<bool>{false});

  store_->isCanUp = true;
  // Ten seconds before the current time, so still inside the interval.
  store_->firstUpCloudTime = kJan1 - 10;
  store_->UpCloud(false, false, answers.call());  // within 15 s: dropped
  EXPECT_TRUE(cloud_.uploads.empty());
  EXPECT_EQ(answers.got.back(), false);

  store_->UpCloud(true, true, answers.call());  // forced: sent
  ASSERT_EQ(cloud_.uploads.size(), 1u);
  EXPECT_EQ(cloud_.uploads[0], save().ToArchive());
  store_->UpCloud(true, false, answers.call());  // one is running: answered, not sent
  EXPECT_EQ(cloud_.uploads.size(), 1u);
  // Two refusals earlier and this one make three; the upload in flight has not answered yet.
  EXPECT_EQ(answers.got.size(), 3u);

  clock().Advance(3);
  cloud_.Answer(1);
  EXPECT_EQ(answers.got.back(), true);
  EXPECT_EQ(save().baseInfo.UpCloudCount, 1);
  // The time is taken when the answer arrives, three seconds after sending, and the count rises
  // only on success.
  EXPECT_EQ(save().baseInfo.UpCloudTime, kJan1 + 3);
  EXPECT_EQ(store_->firstUpCloudTime, save().baseInfo.UpCloudTime);
  EXPECT_TRUE(log_.Contains("云存档上传成功"));

  // The success's own save asked for an upload inside the 15 s: dropped.
  EXPECT_EQ(cloud_.uploads.size(), 1u);
  // Now at kJan1 + 18, exactly 15 seconds after the last success, and that is already enough.
  clock().Advance(15);
  store_->UpCloud(false, true, answers.call());
  ASSERT_EQ(cloud_.uploads.size(), 2u);
  // A code other than 1 is a failure: the caller hears false and the count stays as it was.
  cloud_.Answer(2);
  EXPECT_EQ(answers.got.back(), false);
  EXPECT_EQ(save().baseInfo.UpCloudCount, 1);
  EXPECT_TRUE(log_.Contains("云存档上传失败"));
}

TEST_F(DataBaseTest, AClockSetBackDoesNotHoldNonForcedUploads) {
  MakeStore(true);
  store_->isCanUp = true;
  // The elapsed time is -3600 seconds. A plain "less than 15" test would block uploads for over an
  // hour, so a negative gap has to count as passed.
  store_->firstUpCloudTime = kJan1 + 3600;  // the last upload "happened" an hour ahead
  store_->UpCloud(false, false, nullptr);
  EXPECT_EQ(cloud_.uploads.size(), 1u);
  cloud_.Answer(1);
}

TEST_F(DataBaseTest, AnAnswerAfterDisposeLeavesTheRecordsAlone) {
  MakeStore(true);
  store_->isCanUp = true;
  Answers answers;
  store_->UpCloud(true, false, answers.call());
  const BaseInfo before = save().baseInfo;
  // Disposed but not destroyed below, store_ still holds the records, so this reference can be
  // read after the late answer.
  DataBase::DataSave& old = save();
  store_->Dispose();  // its own forced upload waits behind the running one
  cloud_.Answer(1);
  // The caller still hears of the success, once, and the disposal's own upload adds nothing to
  // this list.
  EXPECT_EQ(answers.got, std::vector<bool>{true});
  EXPECT_EQ(old.baseInfo.UpCloudCount, before.UpCloudCount);
}

}  // namespace

namespace {
using namespace data;

// Adds levels, tasks and timed offers to the base tables, which the daily and weekly resets draw
// on.
class DataBaseResetTest : public DataBaseTest {
 protected:
  DataBaseResetTest() {
    tables_->Level = {{.chapter = 1, .id = 0, .unlock = {101, 102}}, {.chapter = 1, .id = 101}, {.chapter = 2, .id = 201}};
    for (int i = 1; i <= 4; ++i) {
      // Daily tasks get ids 1 to 4 and weekly ones 11 to 14. The weekly tasks share one login
      // condition, so whichever is drawn counts logins.
      tables_->BattleTask.push_back({.id = i, .taskType = Table::BattleTaskType::日常,
                                     .taskConditions = {Table::BattleTaskConditionType::小怪击杀, 100, 0, 0, 0}, .weights = 1});
      tables_->BattleTask.push_back({.id = 10 + i, .taskType = Table::BattleTaskType::周常,
                                     .taskConditions = {Table::BattleTaskConditionType::登录次数, 7, 0, 0, 0}, .weights = 1});
    }
    tables_->Store.push_back({.id = 140, .type = Table::StoreType::HeroGift2, .item = {{Table::ItemType::Material, 5, 1}}});
    tables_->Store.push_back({.id = 141, .type = Table::StoreType::HeroGift2, .item = {{Table::ItemType::Material, 1, 1}}});
    // Loaded a second time because the base constructor had loaded the tables before these rows
    // were added.
    LoadTables();
  }
  // A start-up at that time: a new store reads the files the last one wrote.
  void StartAt(int64_t unixSeconds) {
    // The old store writes under the old time, and its files are finished before the clock moves
    // and the new store reads them.
    if (store_) store_->Dispose();
    framework::FileHelper::Shutdown();
    clock().SetUnixMillis(unixSeconds * 1000);
    MakeStore(true);
  }
  // Any entry would do, as the weekly tasks here count the same thing; at() throws if the list is
  // empty.
  int64_t Logins() { return save().passInfo.passTaskInfo.weekTaskList.at(0).schedule; }
};

TEST_F(DataBaseResetTest, FirstStartUnlocksLevelZeroAndItsUnlockList) {
  StartAt(kJan1);
  EXPECT_EQ(save().roleInfo.player.lockLevel, (std::vector<int32_t>{0, 101, 102}));
  StartAt(kJan1 + 60);
  // A second start must not add the same levels again.
  EXPECT_EQ(save().roleInfo.player.lockLevel.size(), 3u);
}

TEST_F(DataBaseResetTest, StartsAcrossADayAndAWeekBoundary) {
  StartAt(kJan1);  // Thursday
  EXPECT_EQ(Logins(), 1);
  RoleHandle::SetSweepNum(1, 3);
  // Clearing the offer makes a refill visible: it stays 0 on the same day and becomes 140 on the
  // next.
  save().storeInfo.giftBox.gift5ID = 0;
  store_->SaveAll(false);

  StartAt(kJan1 + 23 * 3600);  // same day: nothing resets
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 3);
  EXPECT_EQ(Logins(), 1);
  EXPECT_EQ(save().storeInfo.giftBox.gift5ID, 0);

  StartAt(kJan1 + 86400 + 60);  // Friday
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 0);
  EXPECT_EQ(RoleHandle::GetSweepNum(2), 0);
  // Logins are counted once per day, so the late start on Thursday added nothing and Friday brings
  // the second.
  EXPECT_EQ(Logins(), 2);
  EXPECT_EQ(save().baseInfo.updateTime, kJan1 + 2 * 86400);
  // The timed hero offer: only the hero not owned qualifies.
  const GiftBox& gift = save().storeInfo.giftBox;
  EXPECT_EQ(gift.gift5ID, 140);
  EXPECT_EQ(gift.gift5NextTime, kJan1 + 2 * 86400);
  EXPECT_EQ(save().baseInfo.weekUpdateTime, kJan1 + 4 * 86400);

  StartAt(kJan1 + 4 * 86400 + 60);  // Monday: a new week's list
  EXPECT_EQ(save().baseInfo.weekUpdateTime, kJan1 + 11 * 86400);
  // The count begins again with the new list; carried over from Friday it would be 3.
  EXPECT_EQ(Logins(), 1);
}

}  // namespace
