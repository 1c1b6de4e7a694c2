// Endless rows whose divisors are 0 or whose fixed lists are short are refused at
// load with the row and the field named; the sample row is playable.
#include "data/tables/endless_row_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/tables/config_handle.h"
#include "data/tables/table_error.h"
#include "data/tables/table_json.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "table_fixture.h"

namespace data::Table {
namespace {

std::filesystem::path Tables() {
  const char* dir = std::getenv("VESK_SOURCE_DIR");
  return (dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path()) / "content" / "tables";
}

// The sources are read on the first call and kept in a static, so the returned reference stays
// valid for later tests. Row 1 has to exist in the sample, because the lookup result is
// dereferenced unchecked. Tests copy the row before they change it, since they share this one.
const endlessPatternDefine& SampleRow() {
  static const std::unique_ptr<Config> config = ReadTableSources(Tables());
  return *config->GetendlessPatternByid(1);
}

TEST(EndlessRowCheck, TheSampleRowIsPlayable) { EXPECT_EQ(EndlessRowFault(SampleRow()), ""); }

TEST(EndlessRowCheck, EachDivisorAndFixedListIsChecked) {
  // Pairs the exact text EndlessRowFault must return with the change to a sound row that causes
  // it.
  struct Case {
    const char* fault;
    std::function<void(endlessPatternDefine&)> spoil;
  };
  // The nan case matters because every ordered comparison with nan is false: a check written as
  // "value <= 0" would let it through, while "not above 0" catches it. Indexed names such as
  // specialGrowTime[1] count from 0, so {2, 0, 2} is reported at its middle entry.
  const Case cases[] = {
      {"monstersRe must be above 0, found 0", [](auto& r) { r.monstersRe = 0; }},
      {"increaseTime must be above 0, found -1", [](auto& r) { r.increaseTime = -1; }},
      {"increaseTime must be above 0, found nan", [](auto& r) { r.increaseTime = std::nanf(""); }},
      {"bossGrowTime must be above 0, found 0", [](auto& r) { r.bossGrowTime = 0; }},
      {"specialGrowTime[1] must be above 0, found 0", [](auto& r) { r.specialGrowTime = {2, 0, 2}; }},
      {"specialGrowTime needs 3 entries, found 2", [](auto& r) { r.specialGrowTime = {2, 2}; }},
      {"rewardInterval[0] must be above 0, found 0", [](auto& r) { r.rewardInterval = {0, 60}; }},
      {"rewardInterval needs 2 entries, found 1", [](auto& r) { r.rewardInterval = {60}; }},
      {"interval needs 3 entries, found 2", [](auto& r) { r.interval = {1, 0.1f}; }},
      {"cdGrowBoss needs 2 entries, found 0", [](auto& r) { r.cdGrowBoss.clear(); }},
      {"specialThree needs 6 entries, found 5", [](auto& r) { r.specialThree.pop_back(); }},
      {"weatherContinued needs 4 entries, found 3", [](auto& r) { r.weatherContinued.pop_back(); }},
      {"weatherContinued needs 1 entries, found 0", [](auto& r) {
         // The needed length of weatherContinued follows weatherExpect. With weatherExpect
         // untouched the case above asks for 4 entries; with both lists empty one entry is still
         // asked for, so a row without weather lists does not pass.
         r.weatherContinued.clear();
         r.weatherExpect.clear();
       }},
      {"weatherExpect[2] must not be negative", [](auto& r) { r.weatherExpect[2] = -5; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one change from adding to the next and leaves the shared
    // sample row as it was.
    endlessPatternDefine row = SampleRow();
    c.spoil(row);
    EXPECT_EQ(EndlessRowFault(row), c.fault);
  }
  // ConstsFault follows the same convention as EndlessRowFault: an empty string means that nothing
  // is wrong.
  ConstsDefine consts;
  consts.MonsterDensity = 0;
  EXPECT_EQ(ConstsFault(consts), "MonsterDensity must be above 0, found 0");
  consts.MonsterDensity = 3;
  EXPECT_EQ(ConstsFault(consts), "");
}

// The game's load drops the bad row with an error and keeps the good ones findable;
// the content build stops at it.
TEST(EndlessRowCheck, TheGameRefusesTheRowAndTheContentBuildStops) {
  vesk_test::LogCapture log;
  endlessPatternDefine bad = SampleRow();
  bad.id = 1;
  bad.bossGrowTime = 0;
  endlessPatternDefine good = SampleRow();
  good.id = 2;
  // Dropping a row does not count as a failed load, so the result is still true. The refusal shows
  // only in the log and in the null lookup of id 1 below.
  ASSERT_TRUE(ConfigHandle::DeserializeData(testing::FileWith([&](TableWriter& w) {
    ConstsDefine consts;
    // Keeps the Consts row free of a fault of its own, so the one logged error belongs to the bad
    // endless row.
    consts.MonsterDensity = 1;
    testing::WriteRow(w, consts);
    testing::WriteRow(w, bad);
    testing::WriteRow(w, good);
  })));
  const auto& config = *ConfigHandle::Config();
  EXPECT_EQ(config.FindendlessPatternByid(1), nullptr);
  ASSERT_NE(config.FindendlessPatternByid(2), nullptr);
  EXPECT_EQ(config.FindendlessPatternByid(2)->id, 2);
  EXPECT_TRUE(log.Contains("tabtoyData: endlessPattern row 1 refused: bossGrowTime must be above 0, found 0"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 1);

  vesk_test::TempDir dir;
  for (const char* table : {"Consts.json", "endlessPattern.json", "Monster.json"}) {
    std::filesystem::copy_file(Tables() / table, dir / table);
  }
  // Shows that the copied folder is accepted as it stands, so the throw further down can only come
  // from the fragment added next.
  EXPECT_NO_THROW(ReadTableSources(dir.path()));
  std::FILE* f = std::fopen((dir / "endlessPattern.more.json").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The other fields of row 7 are left at their defaults, yet the message expected below names
  // monstersRe alone: a refusal carries a single fault.
  std::fputs(R"([{"id": 7, "monstersRe": 0}])", f);
  std::fclose(f);
  try {
    ReadTableSources(dir.path());
    // Reached only when nothing was thrown; without it the test would pass on a build that accepts
    // the row.
    ADD_FAILURE() << "the content build took the row";
  } catch (const TableError& e) {
    EXPECT_EQ(std::string(e.what()), "endlessPattern row 7 refused: monstersRe must be above 0, found 0");
  }
}

}  // namespace
}  // namespace data::Table
