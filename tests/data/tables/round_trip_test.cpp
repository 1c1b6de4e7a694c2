/*
 * Checks that table rows survive the binary table file and that JSON sources become the right
 * rows. The round trip is driven by the schemas: sample values are built as JSON for each field,
 * turned into a row by RecordFromJson, written with WriteConfigFile and read back with
 * ReadConfigFile. A new table in Config is therefore covered without new test code, as long as its
 * field kinds have samples. Other tests pin the schema order, the error texts for bad JSON, the
 * defaults, and how a Config is copied, indexed and cleared.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "data/tables/config.h"
#include "data/tables/schema.h"
#include "data/tables/table_error.h"
#include "data/tables/table_json.h"

namespace data::Table {
namespace {

using nlohmann::json;

// A distinct, non-default sample value of one field element.
json Sample(TagKind kind, std::string_view structName, int seed) {
  // The Int64 samples lie above the 32-bit range, so a value cut to 32 bits on the way would not
  // compare equal. The Float samples end in .5, which a float holds exactly at this size, so exact
  // comparison works.
  switch (kind) {
    case TagKind::Int32: return 7 + seed;
    case TagKind::Int64: return (int64_t{1} << 40) + seed;
    case TagKind::Float: return 1.5 + seed;
    case TagKind::String: return "文字 " + std::to_string(seed);
    case TagKind::Bool: return true;
    case TagKind::Enum: return 1;
    // The last return serves whatever structure is not named above and uses the fields of
    // BattleTaskCondition. A further structure type needs its own branch, because JSON with a
    // field the structure lacks is refused.
    case TagKind::Struct:
      if (structName == "Item") return {{"type", "Weapon"}, {"id", 10001 + seed}, {"num", (int64_t{1} << 33) + seed}};
      if (structName == "EntryAttribute") return {{"type", "entry118"}, {"params1", 0.25 + seed}, {"params5", -3}};
      return {{"type", "开启商城宝箱次数_不分等级"}, {"schedule", 4 + seed}, {"params3", 2.5}};
    default: break;
  }
  // A field kind added without a sample fails the test here instead of being skipped.
  ADD_FAILURE() << "no sample for kind " << static_cast<int>(kind);
  return nullptr;
}

// A list gets three elements made from seed, seed + 1 and seed + 2, so for kinds that use the seed
// a lost or swapped element changes the result.
template <class Row>
json SampleField(const FieldInfo<Row>& f, int seed) {
  if (!f.list) return Sample(f.kind, f.structName, seed);
  return json::array({Sample(f.kind, f.structName, seed), Sample(f.kind, f.structName, seed + 1),
                      Sample(f.kind, f.structName, seed + 2)});
}

// Puts the row into the table of its type, sends the whole config through the file and returns the
// row that comes back. The count of rows is checked as well, because a lost row leaves `result` at
// its defaults and could pass for a row that was itself all defaults.
template <class Row>
Row RoundTrip(const Row& row) {
  Config config;
  config.ForEachTable([&](auto& list) {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(list)>::value_type, Row>) list.push_back(row);
  });
  const auto back = ReadConfigFile(WriteConfigFile(config));
  Row result{};
  int found = 0;
  back->ForEachTable([&](const auto& list) {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(list)>::value_type, Row>) {
      found = static_cast<int>(list.size());
      if (!list.empty()) result = list.front();
    }
  });
  EXPECT_EQ(found, 1) << TableTraits<Row>::name;
  return result;
}

// Over all 28 tables: each field alone, then every field at once, survives writing and
// reading, and lands in its own field (so no two fields share a tag).
TEST(TableRoundTrip, EveryFieldOfEveryTableSurvivesTheFile) {
  // Stays empty; it is walked only to get the row type of each table.
  Config probe;
  probe.ForEachTable([](const auto& list) {
    using Row = typename std::decay_t<decltype(list)>::value_type;
    const auto& schema = SchemaOf<Row>();
    json all = json::object();
    int seed = 0;
    for (const auto& f : schema.fields) {
      Row one;
      RecordFromJson(one, json{{std::string(f.name), SampleField(f, seed)}});
      // Guards the next check: if the sample had left the row at its defaults, the round trip
      // would compare two default rows and show nothing.
      EXPECT_NE(one, Row{}) << schema.name << "." << f.name;
      EXPECT_EQ(RoundTrip(one), one) << schema.name << "." << f.name;
      all[std::string(f.name)] = SampleField(f, seed);
      // Steps past the seeds a list uses: a list at seed 10 takes 10, 11 and 12, and the next
      // field starts at 20. Two number fields of one kind thus get different values, so a mix-up
      // between them shows in the full row.
      seed += 10;
    }
    Row full;
    RecordFromJson(full, all);
    EXPECT_EQ(RoundTrip(full), full) << schema.name;
  });
}

TEST(TableRoundTrip, SchemasFollowDeclarationOrder) {
  Config probe;
  int tables = 0;
  probe.ForEachTable([&](const auto& list) {
    using Row = typename std::decay_t<decltype(list)>::value_type;
    // The counter is compared before it is raised, so the first table must have index 0 and the
    // final count must equal kTableCount.
    EXPECT_EQ(TableTraits<Row>::index, tables++);
    const auto& fields = SchemaOf<Row>().fields;
    for (size_t i = 1; i < fields.size(); ++i) {
      // Strictly rising offsets mean that the schema lists the members in the order the struct
      // declares them and lists none twice.
      EXPECT_LT(fields[i - 1].offset, fields[i].offset) << SchemaOf<Row>().name << "." << fields[i].name;
    }
  });
  EXPECT_EQ(tables, kTableCount);
  EXPECT_EQ(SchemaOf<Item>().fields.size(), 3u);
  // Positions count from 0, so this is the sixth field. A member added or removed before a pinned
  // position makes these checks fail.
  EXPECT_EQ(SchemaOf<EntryAttribute>().fields[5].name, "params5");
  EXPECT_EQ(SchemaOf<endlessPatternDefine>().fields.size(), 37u);
  EXPECT_EQ(SchemaOf<endlessPatternDefine>().fields[33].name, "sence");
  EXPECT_EQ(SchemaOf<RoleLevelDefine>().fields[21].name, "attributeValue");
  EXPECT_EQ(SchemaOf<LevelDefine>().fields[29].name, "icon");
}

TEST(TableRoundTrip, ZeroVolumeIsWrittenExplicitly) {
  // The default volume is 1, not 0. A writer that left out zero values would bring a muted sound
  // back at volume 1.
  EXPECT_EQ(RoundTrip(SoundDefine{"mute", 0.0f, "clip"}).volume, 0.0f);
  EXPECT_EQ(RoundTrip(SoundDefine{}).volume, 1.0f);
}

TEST(TableJson, BadSourcesNameTheRowAndField) {
  struct Case {
    const char* table;
    json rows;
    std::string error;
  };
  // Rows and list elements are counted from 0 in the messages: the unknown field in the second
  // Upgrade row is reported as row 1, and 2.5 in [1, 2.5] as element 1.
  const std::vector<Case> cases = {
      {"Upgrade", json::object(), "Upgrade: expected a list of rows"},
      {"Upgrade", json::parse(R"([{"id": 1}, {"exp": 3}])"), "Upgrade row 1: unknown field \"exp\" of UpgradeDefine"},
      {"Upgrade", json::parse(R"([{"id": "1"}])"), "Upgrade row 0: field \"id\": expected an integer"},
      {"Upgrade", json::parse(R"([{"id": 3000000000}])"), "Upgrade row 0: field \"id\": integer out of the 32-bit range"},
      {"Monster", json::parse(R"([{"type": "boss"}])"), "Monster row 0: field \"type\": no member named \"boss\""},
      {"Monster", json::parse(R"([{"type": 7}])"), "Monster row 0: field \"type\": no member with the value 7"},
      {"Monster", json::parse(R"([{"dropPool": [1, 2.5]}])"),
       "Monster row 0: field \"dropPool\": element 1: expected an integer"},
      {"Store", json::parse(R"([{"price": {"id": 1, "count": 2}}])"),
       "Store row 0: field \"price\": unknown field \"count\" of Item"},
      {"Nothing", json::array(), "no table named \"Nothing\""},
  };
  for (const auto& c : cases) {
    // A new config for each case, so rows read before an error cannot reach the next case.
    Config config;
    try {
      ReadTableJson(config, c.table, c.rows);
      ADD_FAILURE() << "accepted: " << c.rows.dump();
    } catch (const TableError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

TEST(TableJson, EnumsByNameOrValueAndAbsentFieldsDefault) {
  Config config;
  // The first row gives its enums by name; the second gives taskType by value and leaves out the
  // condition, which must then equal a default one.
  ReadTableJson(config, "BattleTask", json::parse(R"([
    {"id": 1, "taskType": "周常", "taskConditions": {"type": "BOSS击杀", "schedule": 3},
     "taskReward": [{"type": "Material", "id": 1005, "num": 20}], "weights": 10},
    {"id": 2, "taskType": 0}
  ])"));
  ASSERT_EQ(config.BattleTask.size(), 2u);
  const auto& weekly = config.BattleTask[0];
  EXPECT_EQ(weekly.taskType, BattleTaskType::周常);
  EXPECT_EQ(weekly.taskConditions.type, BattleTaskConditionType::BOSS击杀);
  EXPECT_EQ(weekly.taskConditions.schedule, 3);
  EXPECT_EQ(weekly.taskReward, (std::vector<Item>{{ItemType::Material, 1005, 20}}));
  EXPECT_EQ(config.BattleTask[1].taskType, BattleTaskType::日常);
  EXPECT_EQ(config.BattleTask[1].taskConditions, BattleTaskCondition{});
}

TEST(TableCopy, CloneCopiesRowsAndTheirStructures) {
  EndlessShopDefine row{4, EndlessShopType::金魂, {ItemType::Equipment, 12, 1}, {ItemType::Material, 1004, 30}, 5};
  EndlessShopDefine copy = Copy::Clone(row);
  EXPECT_EQ(copy, row);
  copy.item.id = 1201;  // the endless shop turns a kind into its level-1 piece
  EXPECT_EQ(row.item.id, 12);

  MonsterDefine monster;
  monster.dropPool = {1, 2};
  // The vector must be copied with the row: adding a third entry to the clone leaves the source at
  // two.
  MonsterDefine scaled = Copy::Clone(monster);
  scaled.dropPool.push_back(3);
  EXPECT_EQ(monster.dropPool.size(), 2u);

  Config config;
  config.Upgrade = {{1, 10}, {2, 20}};
  // Filling the vector does not make its rows findable. The lookups by key work from indexes that
  // this call builds, as the clone below shows: it has the same rows but finds none.
  config.BuildIndexes();
  const auto clone = Copy::Clone(config);
  EXPECT_EQ(clone->Upgrade, config.Upgrade);
  EXPECT_EQ(clone->GetUpgradeByid(1), nullptr);  // a clone's indexes stay empty
  ASSERT_NE(config.GetUpgradeByid(1), nullptr);

  // Clear has to empty the indexes along with the rows, or a lookup could still lead to a row that
  // is gone.
  config.Clear();
  EXPECT_TRUE(config.Upgrade.empty());
  EXPECT_EQ(config.GetUpgradeByid(1), nullptr);
}

TEST(TableConfig, ConstsIsTheFirstRow) {
  Config config;
  // With no Consts row, GetConsts still returns a reference to a row of defaults, so callers have
  // no null case to handle.
  EXPECT_TRUE(config.GetConsts().Border.empty());
  config.Consts.resize(2);
  config.Consts[0].MaxSkillNum = 6;
  EXPECT_EQ(config.GetConsts().MaxSkillNum, 6);
  EXPECT_EQ(Config::GetBuildID(), "f7d19527dc49119416e12246fa71ba6c");
}

}  // namespace
}  // namespace data::Table
