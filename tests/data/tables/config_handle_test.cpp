/*
 * Checks how data::ConfigHandle loads the design tables: from bytes written in memory, from the
 * built resource, and against the JSON sources that Table::ReadTableSources reads. The handle is
 * used through static calls, so the tables one test loads are still there for the next; tests
 * about refused files therefore load a good file first and compare Config() with it afterwards.
 * Errors are read back through the LogCapture that the fixture holds for the length of one test.
 */
#include "data/tables/config_handle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/tables/table_error.h"
#include "engine/resources/resources.h"
#include "data/tables/table_json.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "table_fixture.h"

namespace data {
namespace {

using Table::TableWriter;
using Table::testing::FileWith;
using Table::testing::WriteRow;

// Without VESK_SOURCE_DIR the tests must be started from the root of the source tree, since
// content/tables is looked up below this path.
std::filesystem::path SourceDir() {
  const char* dir = std::getenv("VESK_SOURCE_DIR");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path();
}

class ConfigHandleTest : public ::testing::Test {
 protected:
  // The root is shared by the whole program. MissingResourceIsLogged points it at a folder without
  // the table file, and a later test that loads the built file would look there too if the root
  // were not put back.
  void TearDown() override { engine::Resources::SetRoot(saved_); }
  // Read while the fixture is constructed, so it holds the root from before the test body changes
  // it.
  std::string saved_ = engine::Resources::root();
  vesk_test::LogCapture log_;
};

TEST_F(ConfigHandleTest, DamagedFileIsLoggedAndKeepsTheTablesBefore) {
  ASSERT_TRUE(ConfigHandle::DeserializeData(FileWith([](TableWriter& w) {
    WriteRow(w, Table::ConstsDefine{});
    WriteRow(w, Table::UpgradeDefine{1, 50});
  })));
  // Kept so the check after the refused loads can compare identity and not just content: tables
  // rebuilt with equal rows would fail it.
  const auto loaded = ConfigHandle::Config();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetUpgradeByid(1)->EXP, 50);

  // Two different faults follow: a file that is only a header with version 1, and a file with two
  // Upgrade rows of id 1. Each refused load logs one error, which makes the count of 2 at the end.
  TableWriter badHeader;
  badHeader.WriteHeader("TABTOY", 1);
  EXPECT_FALSE(ConfigHandle::DeserializeData(badHeader.Take()));
  EXPECT_FALSE(ConfigHandle::DeserializeData(FileWith([](TableWriter& w) {
    WriteRow(w, Table::UpgradeDefine{1, 50});
    WriteRow(w, Table::UpgradeDefine{1, 60});
  })));
  EXPECT_EQ(ConfigHandle::Config(), loaded);
  EXPECT_TRUE(log_.Contains("tabtoyData: Unsupported table file version 1"));
  EXPECT_TRUE(log_.Contains("tabtoyData: Duplicate key 1 in table Upgrade"));
  EXPECT_EQ(log_.Count(engine::LogType::Error), 2);
}

// The results panel reads the item and material reward lists of a Level row at one
// index, so a row whose lists differ in length is refused with the tables before kept.
TEST_F(ConfigHandleTest, LevelRewardListsOfUnequalLengthAreRefused) {
  Table::LevelDefine good;
  good.id = 101;
  good.threshold = {0, 100};
  // All four lists get the same two entries, so dropping one entry from one list is the only
  // mismatch in each bad row.
  good.rewardLevel = good.rewardNum = good.rewardMaterial = good.rewardMaterialNum = {1, 2};
  ASSERT_TRUE(ConfigHandle::DeserializeData(FileWith([&](TableWriter& w) {
    WriteRow(w, Table::ConstsDefine{});
    WriteRow(w, good);
  })));
  const auto loaded = ConfigHandle::Config();
  // Pointers to members let each pass shorten a different list while the other three keep length
  // 2. The first pass shortens rewardNum, which gives the lengths (2, 1, 2, 2) in the message
  // expected below.
  for (auto shorten : {&Table::LevelDefine::rewardNum, &Table::LevelDefine::rewardMaterial,
                       &Table::LevelDefine::rewardMaterialNum, &Table::LevelDefine::rewardLevel}) {
    Table::LevelDefine bad = good;
    bad.id = 102;
    (bad.*shorten).pop_back();
    EXPECT_FALSE(ConfigHandle::DeserializeData(FileWith([&](TableWriter& w) {
      WriteRow(w, Table::ConstsDefine{});
      WriteRow(w, bad);
    })));
  }
  EXPECT_EQ(ConfigHandle::Config(), loaded);
  EXPECT_TRUE(log_.Contains("Level row 102: rewardLevel, rewardNum, rewardMaterial and rewardMaterialNum must be "
                            "equally long (2, 1, 2, 2)"));
  EXPECT_EQ(log_.Count(engine::LogType::Error), 4);
}

TEST_F(ConfigHandleTest, MissingResourceIsLogged) {
  engine::Resources::SetRoot((std::filesystem::temp_directory_path() / "vesk-no-such-folder").string());
  EXPECT_FALSE(ConfigHandle::DeserializeData());
  EXPECT_TRUE(log_.Contains("Built-in resource \"tabtoyData\" not found"));
}

// The build turns content/tables into Resources/tabtoyData.bytes beside the programs;
// reading that file gives exactly the rows of the sources.
TEST_F(ConfigHandleTest, BuiltTableFileHoldsTheSampleSources) {
  ASSERT_TRUE(ConfigHandle::DeserializeData());
  const auto& built = *ConfigHandle::Config();
  const auto sources = Table::ReadTableSources(SourceDir() / "content" / "tables");
  size_t rows = 0;
  // The outer walk gives a built table and the inner one finds the source table with the same row
  // type. The `if constexpr` is needed because lists of different row types cannot be compared, so
  // that line must not be compiled for them.
  built.ForEachTable([&](const auto& list) {
    using Row = typename std::decay_t<decltype(list)>::value_type;
    sources->ForEachTable([&](const auto& other) {
      if constexpr (std::is_same_v<typename std::decay_t<decltype(other)>::value_type, Row>) {
        EXPECT_EQ(list, other) << Table::TableTraits<Row>::name;
      }
    });
    rows += list.size();
  });
  // Two empty sets of tables would compare equal, so at least one row has to have been seen.
  EXPECT_GT(rows, 0u);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);
}

// Content areas keep their rows in fragments "<Table>.<part>.json" beside "<Table>.json";
// all of them feed the one table, in file-name order.
TEST_F(ConfigHandleTest, TableFragmentsFeedOneTable) {
  vesk_test::TempDir dir;
  std::filesystem::copy_file(SourceDir() / "content" / "tables" / "Consts.json", dir / "Consts.json");
  auto write = [&](const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen((dir / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  write("Upgrade.json", R"([{"id": 1, "EXP": 50}])");
  write("Upgrade.more.json", R"([{"id": 2, "EXP": 70}])");
  const auto config = Table::ReadTableSources(dir.path());
  ASSERT_EQ(config->Upgrade.size(), 2u);
  EXPECT_EQ(config->GetUpgradeByid(2)->EXP, 70);
  // The file holds an empty list, so the throw comes from the table name and not from a faulty
  // row.
  write("Nothing.more.json", "[]");
  EXPECT_THROW(Table::ReadTableSources(dir.path()), Table::TableError);
}

}  // namespace
}  // namespace data
