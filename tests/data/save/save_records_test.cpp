/*
 * Checks the form and the reading rules of the save records, first as text and then as files. Text
 * and FromText take a record through the serializer and back, so the tests can compare exact JSON,
 * equality after a round trip, and the handling of missing, unknown or wrong members. The file
 * tests add the path, the queued and the direct write, and a four-byte length in front of the
 * text. Values derived from the tables are rebuilt on reading and not taken from the save.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/save/backpack_info.h"
#include "data/save/base_info.h"
#include "data/save/illustration_info.h"
#include "data/save/pass_info.h"
#include "data/save/role_info.h"
#include "data/save/store_info.h"
#include "data/save/talent_info.h"
#include "data/tables/config_handle.h"
#include "data/tables/schema.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {
using namespace data;
using Table::ItemType;

// TrainingNum and suo keep their defaults, so a test that needs other values sets them afterwards.
ItemInfo Entry(int32_t id, int64_t uuid, int64_t num, std::vector<EntryBackPack> entries = {}) {
  ItemInfo i;
  i.id = id;
  i.uuid = uuid;
  i.num = num;
  i.entries = std::move(entries);
  return i;
}
Table::EndlessShopDefine Offer(int32_t id, Table::Item item) {
  Table::EndlessShopDefine d;
  d.id = id;
  d.item = item;
  return d;
}

template <class T>
std::string Text(const T& record) {
  return framework::FileHelper::Serialize(record);
}
// A failed read is reported with the reader's message but does not stop the test; the caller then
// gets a default record, so its own comparison will usually fail as well.
template <class T>
T FromText(const std::string& text) {
  T out;
  std::string error;
  EXPECT_TRUE(ReadSaveText(text, out, &error)) << error;
  return out;
}

class SaveRecordsTest : public ::testing::Test {
 protected:
  // A new BaseInfo takes its deviceID from here, so a fixed value is needed to compare its text
  // exactly.
  void SetUp() override { engine::Application::SetDeviceUniqueIdentifier("dev"); }
  // The identifier and the file helper are shared by the whole process, so both are put back for
  // the tests that follow.
  void TearDown() override {
    engine::Application::SetDeviceUniqueIdentifier("");
    framework::FileHelper::Shutdown();
  }
};

TEST_F(SaveRecordsTest, BackpackWithOneMaterialHasTheExactForm) {
  BackpackInfo b;
  // A type used as a map key is written by its member name, and members at their default value are
  // written too.
  b.backpacks[ItemType::Material].push_back(Entry(1001, 0, 50));
  EXPECT_EQ(Text(b),
            R"({"backpacks":{"Material":[{"id":1001,"uuid":0,"num":50,"entries":[],"TrainingNum":0,"suo":false}]}})");
}

// Member names and order of every record, at its defaults.
TEST_F(SaveRecordsTest, DefaultsAreWrittenInDeclarationOrder) {
  EXPECT_EQ(Text(BaseInfo{}),
            R"({"version":1,"updateTime":0,"weekUpdateTime":0,"firstTime":0,"timezone":"","deviceID":"dev",)"
            R"("UpCloudTime":0,"UpCloudCount":0})");
  // The highest talent levels are part of the record in memory but are left out of the text, since
  // they come from the tables.
  EXPECT_EQ(Text(TalentInfo{}), R"({"talentList":{"unlock":{}}})");
  EXPECT_EQ(Text(BackpackInfo{}), R"({"backpacks":{}})");
  EXPECT_EQ(Text(IllustrationInfo{}), R"({"illustrationList":{"unlockSkill":[],"unlockItem":[]}})");
  EXPECT_EQ(Text(RoleInfo{}),
            R"({"player":{"roleID":1,"roleEquip":{"weaponEquip":{"uuid":0},"medicineEquip":{"uuid":0},)"
            R"("necklaceEquip":{"uuid":0},"ringEquip":{"uuid":0}},"equipPresets":{},"lockLevel":[],"passLevel":[],)"
            R"("lastChapter":0,"lastUnlockChapter":0,"sweepNum":{},"buyBackPackNum":0,"isEvaluation":false},)"
            R"("roles":{},"signIn":{"itemList":[],"signInNum":0,"signInNextTime":0},"novice":{"comNovice":[]},)"
            R"("idle":{"oldTime":0,"oldAward":0,"nowStartTime":0},"endless":{"time":0,"storeList":[],"nextRefreshTime":0}})");
  // The goods list is null until one has been drawn, which is a different state from an empty
  // list.
  EXPECT_EQ(Text(StoreInfo{}),
            R"({"dailyPack":{"refreshTime":0,"dailyPack":null},"boxPack":{"box1FreeNum":0,"box2FreeNum":0},)"
            R"("giftBox":{"gift1Open":false,"firstDeathRole":0,"firstEndlessRole":0,"gift1EndTime":0,)"
            R"("gift1NextTime":0,"gift2Open":false,"gift2Type":0,"gift3Open":false,"gift3EndTime":0,)"
            R"("gift3NextTime":0,"gift4Open":false,"gift4EndTime":0,"gift4NextTime":0,"gift5ID":0,)"
            R"("gift5Open":false,"gift5EndTime":0,"gift5NextTime":0,"closeAd":false},)"
            R"("yueka":{"showType":0,"endTime1":0,"endTime2":0,"canTime1":0,"canTime2":0,"adTime":0}})");
  EXPECT_EQ(Text(PassInfo{}),
            R"({"passInfo":{"isBuy":false,"freeReceived":[],"vipReceived":[]},)"
            R"("passTaskInfo":{"dayTaskRefreshTime":0,"dayTaskList":[],"weekTaskRefreshTime":0,"weekTaskList":[]}})");
}

TEST_F(SaveRecordsTest, DictionariesHaveDecimalOrMemberNameKeysAndRowsAreWrittenWhole) {
  RoleInfo r;
  // JSON keys are strings, so the number 2 becomes "2" as a key while roleID inside the record
  // stays a number.
  r.roles[2] = RoleDetail{2, 3};
  r.player.sweepNum[1002] = 1;
  // Above 4294967296, so a uuid cut to 32 bits would show in the text.
  r.player.equipPresets[0].ringEquip.uuid = 9000000000LL;
  r.signIn.itemList.push_back(Table::Item{ItemType::Material, 1001, 500});
  r.novice.runNoviceId = 103;
  EndlessStoreItem offer;
  offer.data = Offer(7, {ItemType::Ring, 1201, 1});
  // Inside a row an enum is written as its number, in contrast to the member names used for the
  // backpack keys.
  offer.data->type = Table::EndlessShopType::金魂;
  offer.data->price = {ItemType::Material, 3001, 20};
  offer.data->weights = 5;
  r.endless.storeList.push_back(offer);
  const std::string text = Text(r);
  EXPECT_NE(text.find(R"("roles":{"2":{"roleID":2,"rank":3}})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("sweepNum":{"1002":1})"), std::string::npos);
  EXPECT_NE(text.find(R"("equipPresets":{"0":{"weaponEquip":{"uuid":0},"medicineEquip":{"uuid":0},)"
                      R"("necklaceEquip":{"uuid":0},"ringEquip":{"uuid":9000000000}}})"),
            std::string::npos);
  EXPECT_NE(text.find(R"("itemList":[{"type":1,"id":1001,"num":500}])"), std::string::npos);
  EXPECT_NE(text.find(R"("novice":{"comNovice":[]})"), std::string::npos) << "the running step is never saved";
  EXPECT_NE(text.find(R"("storeList":[{"data":{"id":7,"type":1,"item":{"type":6,"id":1201,"num":1},)"
                      R"("price":{"type":1,"id":3001,"num":20},"weights":5},"isBuy":false,"entries":[]}])"),
            std::string::npos);

  BackpackInfo b;
  b.backpacks[ItemType::Weapon].push_back(Entry(1203, 77, 1, {{11, true}}));
  // The bare index expression inserts an empty list, which must be written as [] and not dropped.
  b.backpacks[ItemType::Ring];
  EXPECT_EQ(Text(b), R"({"backpacks":{"Weapon":[{"id":1203,"uuid":77,"num":1,"entries":[{"id":11,"isTs":true}],)"
                     R"("TrainingNum":0,"suo":false}],"Ring":[]}})");
}

// Table rows written inside records carry every field of the row, in its order.
TEST_F(SaveRecordsTest, RowCopiesCarryEveryFieldOfTheRow) {
  // Collects the member names in the order written, so the comparison below also fails when two
  // fields swap places.
  auto keys = [](const SaveJson& j) {
    std::vector<std::string> out;
    for (const auto& [k, v] : j.items()) out.push_back(k);
    return out;
  };
  // Reads the names from the table schema. A column added to a row but not to the save codec makes
  // the two lists differ.
  auto names = [](const auto& schema) {
    std::vector<std::string> out;
    for (const auto& f : schema.fields) out.emplace_back(f.name);
    return out;
  };
  EXPECT_EQ(keys(SaveCodec::Write(Table::StoreDefine{})), names(Table::SchemaOf<Table::StoreDefine>()));
  EXPECT_EQ(keys(SaveCodec::Write(Table::EndlessShopDefine{})), names(Table::SchemaOf<Table::EndlessShopDefine>()));
  EXPECT_EQ(keys(SaveCodec::Write(Table::Item{})), names(Table::SchemaOf<Table::Item>()));
}

TEST_F(SaveRecordsTest, EveryRecordReadsBackEqual) {
  // Fields are set to values other than their defaults where it matters, because a member lost on
  // the way would otherwise come back equal by chance.
  BaseInfo base;
  base.updateTime = 1700000000;
  base.weekUpdateTime = 1700600000;
  base.firstTime = 1690000000;
  base.timezone = "UTC+8";
  base.UpCloudTime = 1700000100;
  base.UpCloudCount = 12;
  EXPECT_EQ(FromText<BaseInfo>(Text(base)), base);

  TalentInfo talent;
  talent.talentList.unlock = {{1, 3}, {7, 1}};
  EXPECT_EQ(FromText<TalentInfo>(Text(talent)), talent);

  BackpackInfo pack;
  // The amount does not fit in 32 bits, so it has to keep its full width both in writing and in
  // reading.
  pack.backpacks[ItemType::Material] = {Entry(1002, 0, 5000000000LL)};
  pack.backpacks[ItemType::Necklace] = {Entry(501, 1, 1, {{3, false}, {4, true}})};
  pack.backpacks[ItemType::Necklace][0].TrainingNum = 2;
  pack.backpacks[ItemType::Necklace][0].suo = true;
  EXPECT_EQ(FromText<BackpackInfo>(Text(pack)), pack);

  IllustrationInfo codex;
  // The ids are deliberately out of numeric order, since the lists must keep the order in which
  // they were recorded.
  codex.illustrationList = {{10001, 20}, {5, 4}};
  EXPECT_EQ(FromText<IllustrationInfo>(Text(codex)), codex);

  RoleInfo role;
  role.player.roleID = 2;
  role.player.roleEquip.weaponEquip.uuid = 42;
  role.player.equipPresets[1].medicineEquip.uuid = 43;
  role.player.lockLevel = {0, 101, 102};
  role.player.passLevel = {0, 101};
  role.player.lastChapter = 1;
  role.player.lastUnlockChapter = 2;
  role.player.sweepNum = {{1, 2}};
  role.player.buyBackPackNum = 3;
  role.player.isEvaluation = true;
  role.roles = {{1, {1, 1}}, {2, {2, 4}}};
  role.signIn = {{{ItemType::Material, 1001, 100}}, 3, 1700003600};
  role.novice.comNovice = {1, 2};
  role.idle = {600, 1200, 1700000000};
  role.endless.time = 321;
  role.endless.nextRefreshTime = 1700086400;
  role.endless.storeList.push_back(
      EndlessStoreItem{Offer(3, {ItemType::Weapon, 1101, 1}), true, {{8, false}}});
  // An offer without a row: its data is absent, and it must come back absent and not as a row of
  // defaults.
  role.endless.storeList.push_back(EndlessStoreItem{});
  EXPECT_EQ(FromText<RoleInfo>(Text(role)), role);

  StoreInfo store;
  store.dailyPack.refreshTime = 1700086400;
  Table::StoreDefine good;
  good.id = 12;
  good.type = Table::StoreType::DailyPack;
  good.item = {{ItemType::Material, 1001, 1000}, {ItemType::Ring, 1301, 1}};
  good.price = {ItemType::Material, 1002, 30};
  good.originalPrice = {ItemType::Material, 1002, 60};
  good.discount = 50;
  good.icon = "icon_gold";
  good.txet = "金币";
  good.weights = 10;
  // One good with its row filled in, including text outside ASCII, and one with no row at all.
  store.dailyPack.dailyPack = std::vector<StoreItem>{StoreItem{good, false, {{2, true}}}, StoreItem{}};
  store.boxPack = {1, 2};
  store.giftBox.gift1Open = true;
  store.giftBox.gift5ID = 77;
  store.giftBox.gift5NextTime = 1700000000;
  store.giftBox.closeAd = true;
  store.yueka = {1, 10, 20, 30, 40, 50};
  EXPECT_EQ(FromText<StoreInfo>(Text(store)), store);
  // The list is present with no goods in it. Reading it back as absent would make the records
  // unequal.
  store.dailyPack.dailyPack = std::vector<StoreItem>{};
  EXPECT_EQ(FromText<StoreInfo>(Text(store)), store) << "an empty list is not null";

  PassInfo pass;
  pass.passInfo = {true, {1, 2}, {1}};
  pass.passTaskInfo = {1700000000, {{5, 3, false}, {6, 10, true}}, 1700600000, {{9, 1, false}}};
  EXPECT_EQ(FromText<PassInfo>(Text(pass)), pass);
}

TEST_F(SaveRecordsTest, ReadingIsTolerantOfMissingAndUnknownMembers) {
  // The unknown members future and x are skipped, and the absent endless record keeps its
  // defaults. The running step is ignored even when the text holds one, so it reads 0 and not 103.
  RoleInfo r = FromText<RoleInfo>(
      R"({"roles":{},"novice":{"runNoviceId":103,"comNovice":[1]},"player":{"lockLevel":[5],"future":true},"x":1})");
  EXPECT_EQ(r.endless, EndlessDetail{});
  EXPECT_TRUE(r.roles.empty());
  EXPECT_EQ(r.novice.runNoviceId, 0);
  EXPECT_EQ(r.novice.comNovice, std::vector<int32_t>{1});
  EXPECT_EQ(r.player.roleID, 1) << "a missing member keeps the constructor's value";
  EXPECT_EQ(r.player.lockLevel, std::vector<int32_t>{5});

  // Tolerance holds at depth too: the row gives two of its members and the others, such as its
  // item list, stay at their defaults.
  StoreInfo s = FromText<StoreInfo>(R"({"dailyPack":{"dailyPack":[{"data":{"id":4,"txet":"t"},"isBuy":true}]}})");
  ASSERT_TRUE(s.dailyPack.dailyPack.has_value());
  ASSERT_EQ(s.dailyPack.dailyPack->size(), 1u);
  const StoreItem& item = s.dailyPack.dailyPack->front();
  ASSERT_TRUE(item.data.has_value());
  EXPECT_EQ(item.data->id, 4);
  EXPECT_EQ(item.data->txet, "t");
  EXPECT_TRUE(item.data->item.empty());
  EXPECT_TRUE(item.isBuy);

  // Type keys may be a member name or a decimal number; "3" stands for Weapon here.
  BackpackInfo b = FromText<BackpackInfo>(R"({"backpacks":{"Ring":[{"id":601}],"3":[]}})");
  EXPECT_EQ(b.backpacks.at(ItemType::Ring).front().id, 601);
  EXPECT_TRUE(b.backpacks.count(ItemType::Weapon)) << "a numeric key names the same type";
}

TEST_F(SaveRecordsTest, ValuesOfTheWrongKindRejectTheRecord) {
  // Each text has one fault: a string for a number, a key that is no number, an array for an
  // object, a number for a bool, an object for a list, a fraction for an integer, and an array as
  // the whole record.
  const char* bad[] = {
      R"({"player":{"roleID":"two"}})", R"({"roles":{"x":{}}})",  R"({"roles":[]})",
      R"({"player":{"isEvaluation":1}})", R"({"player":{"lockLevel":{}}})", R"({"idle":{"oldTime":1.5}})",
      R"([1,2])",
  };
  for (const char* text : bad) {
    RoleInfo r;
    // 9 is neither the default 1 nor a value from the texts, so both a half-finished read and a
    // reset to defaults would be noticed.
    r.player.roleID = 9;
    EXPECT_FALSE(ReadSaveText(text, r)) << text;
    EXPECT_EQ(r.player.roleID, 9) << "left untouched: " << text;
  }
  BackpackInfo b;
  // No item type is called Gem. The record is rejected as a whole; the entry is not skipped.
  EXPECT_FALSE(ReadSaveText(R"({"backpacks":{"Gem":[]}})", b));
  BaseInfo i;
  // This is 2 to the power 32, which would turn into 0 if it were simply cut to 32 bits.
  EXPECT_FALSE(ReadSaveText(R"({"version":4294967296})", i)) << "out of the 32-bit range";
}

// Points RoleInfo at a file in a temporary folder, so the tests neither read nor overwrite a real
// save.
class SaveFilesTest : public SaveRecordsTest {
 protected:
  void SetUp() override {
    SaveRecordsTest::SetUp();
    RoleInfo::SetSavePath(dir_ / "Data/r.dat");
  }
  // An empty path brings back the default one. The hook is cleared as well, because it may refer
  // to locals of a test that has ended.
  void TearDown() override {
    RoleInfo::SetSavePath("");
    SaveRecordHooks::UpCloud = nullptr;
    SaveRecordsTest::TearDown();
  }
  // Writes the bytes exactly as given, so the caller supplies the length in front. Binary mode
  // prevents newline changes, and the temporary stream closes at the end of the statement, before
  // any load.
  void WriteRaw(const std::string& bytes) {
    std::filesystem::create_directories(dir_ / "Data");
    std::ofstream(RoleInfo::SavePath(), std::ios::binary) << bytes;
  }
  vesk_test::TempDir dir_;
  vesk_test::LogCapture log_;
};

TEST_F(SaveFilesTest, SaveQueuesTheWriteThenAsksForANonForcedUpload) {
  std::vector<std::tuple<bool, bool, bool>> uploads;
  // The third value records whether a callback came along; an ordinary save passes none.
  SaveRecordHooks::UpCloud = [&](bool forced, bool tip, std::function<void(bool)> call) {
    uploads.emplace_back(forced, tip, static_cast<bool>(call));
  };
  std::filesystem::create_directories(dir_ / "Data");
  RoleInfo r;
  r.player.roleID = 5;
  r.Save();
  // Save only queues the write, so reading the file without this wait could find it missing or
  // unfinished.
  framework::FileHelper::Queue().WaitIdle();
  EXPECT_EQ(uploads, (std::vector<std::tuple<bool, bool, bool>>{{false, false, false}}));
  RoleInfo back;
  EXPECT_EQ(LoadSaveRecord(RoleInfo::SavePath(), back), SaveFileState::Read);
  EXPECT_EQ(back.player.roleID, 5);

  r.player.roleID = 6;
  // Needs no wait: the file is complete when the call returns, as the load on the next line relies
  // on.
  r.SaveMainThread();
  EXPECT_EQ(LoadSaveRecord(RoleInfo::SavePath(), back), SaveFileState::Read);
  EXPECT_EQ(back.player.roleID, 6);
  EXPECT_EQ(uploads.size(), 1u) << "the main-thread write asks for no upload";
}

TEST_F(SaveFilesTest, SavePathIsThePersistentFolderAndTheRecordsFileName) {
  RoleInfo::SetSavePath("");
  EXPECT_EQ(RoleInfo::SavePath(), framework::Runtime::framerworkPersistentDataPath() + "/Data/r.dat");
  EXPECT_EQ(PassInfo::SavePath(), framework::Runtime::framerworkPersistentDataPath() + "/Data/pa.dat");
}

TEST_F(SaveFilesTest, AMissingFileIsNoSaveAndAnythingElseThatHoldsNoRecordIsDamage) {
  // Builds the length prefix, four bytes with the lowest first: 23 becomes 17 00 00 00 in hex. The
  // cast to unsigned gives -1 the bytes FF FF FF FF.
  auto count = [](int32_t n) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(n) >> (8 * i)) & 0xFF);
    return s;
  };
  const std::string good = R"({"player":{"roleID":2}})";
  // The cut count is 20 of the 23 bytes, so the text ends right after the colon of roleID. Such a
  // count is plausible in itself, and the damage shows only when the text is parsed.
  const std::string damaged[] = {
      "",                                         // present but empty
      "ab",                                       // shorter than the count
      count(0),                                   // a zero count
      count(-1) + good,                           // negative count
      count(100) + good,                          // count beyond the file: truncated text
      count(static_cast<int32_t>(good.size() - 3)) + good,  // count cut inside the text
      count(5) + "{{{{{",                         // not JSON
      count(4) + "null",                          // JSON, but no record
      count(14) + R"({"roles":"x"})",             // not a RoleInfo
      count(400) + std::string(200, '[') + std::string(200, ']'),  // nested deeper than any record
  };
  RoleInfo r;
  // Nothing has been written yet, not even the Data folder, and that counts as having no save.
  EXPECT_EQ(LoadSaveRecord(RoleInfo::SavePath(), r), SaveFileState::Missing);
  for (const std::string& bytes : damaged) {
    WriteRaw(bytes);
    std::string error;
    EXPECT_EQ(LoadSaveRecord(RoleInfo::SavePath(), r, &error), SaveFileState::Damaged) << bytes.size() << " bytes";
    // A damaged file must leave the record at its defaults and give a reason in the error text.
    EXPECT_EQ(r, RoleInfo{});
    EXPECT_FALSE(error.empty());
  }
  // The same text with its true length loads, so the failures above come from the damage and not
  // from the text.
  WriteRaw(count(static_cast<int32_t>(good.size())) + good);
  EXPECT_EQ(LoadSaveRecord(RoleInfo::SavePath(), r), SaveFileState::Read);
  EXPECT_EQ(r.player.roleID, 2);
  std::filesystem::remove(RoleInfo::SavePath());
  // Something does exist at the path, so this must not pass for a player without a save.
  std::filesystem::create_directory(RoleInfo::SavePath());
  EXPECT_EQ(LoadSaveRecord(RoleInfo::SavePath(), r), SaveFileState::Damaged) << "a folder in the file's place";
}

// The highest level of each talent type: the first row met of a type counts as
// level 1, later rows raise it to their own level.
TEST_F(SaveRecordsTest, TalentHighestLevelsComeFromTheTablesWhateverTheFileHolds) {
  Table::Config config;
  auto row = [](int32_t type, int32_t level) {
    Table::TalentInfoDefine r;
    r.id = type * 100 + level;
    r.type = type;
    r.level = level;
    return r;
  };
  // Order matters: type 7 goes 1, 2, 3 and ends at 3. Type 8 has one row, which counts as 1
  // despite its level 2. Type 9 meets level 3 first and counts it as 1, and the later level 1 does
  // not raise it.
  config.TalentInfo = {row(7, 1), row(7, 2), row(7, 3), row(8, 2), row(9, 3), row(9, 1)};
  config.Consts.emplace_back();
  config.BuildIndexes();
  // The tables have to be loaded before a Talent is built, because its highest levels are taken
  // from them at that point.
  ASSERT_TRUE(ConfigHandle::DeserializeData(Table::WriteConfigFile(config)));
  const std::map<int32_t, int32_t> expected = {{7, 3}, {8, 1}, {9, 1}};
  EXPECT_EQ(Talent().allTalentLevelDic, expected);
  // The file claims 99 for type 7. That value is ignored in favour of the tables, while the
  // unlocked level 2 beside it is read.
  TalentInfo read = FromText<TalentInfo>(R"({"talentList":{"unlock":{"7":2},"allTalentLevelDic":{"7":99}}})");
  EXPECT_EQ(read.talentList.allTalentLevelDic, expected);
  EXPECT_EQ(read.talentList.unlock, (std::map<int32_t, int32_t>{{7, 2}}));
}

}  // namespace
