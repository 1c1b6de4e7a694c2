/*
 * Pins down the binary table format by writing small files and reading them back. Tests fill a
 * TableWriter with whole records or with hand-made tags, FileWith puts the header in front, and
 * the bytes go to ReadConfigFile when the rows matter or to LoadError when the outcome does;
 * LoadError gives an empty string for a file that loads. A tag is four bytes, with the field or
 * table index in the low half and the kind in the high half. Rows and nested structures add a byte
 * count, and most damage cases turn on that bound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tables/config.h"
#include "data/tables/schema.h"
#include "table_fixture.h"

namespace data::Table {
namespace {

using testing::FileWith;
using testing::LoadError;
using testing::Row;
using testing::WriteRow;

// Takes ints so that letters and hex numbers can stand in one list; each value is cut to its low
// eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> v;
  for (int b : values) v.push_back(static_cast<uint8_t>(b));
  return v;
}

TEST(TableFile, WritesAndReadsTheSoundExampleExactly) {
  SoundDefine hit{"hit", 0.5f, "clip"};
  const auto file = FileWith([&](TableWriter& w) { WriteRow(w, hit); });
  // Numbers are little-endian. The header is the length 6, the six letters and version 2. The
  // row's tag is followed by its size, 0x1F or 31 bytes: 11 for the id (tag, length, three
  // letters), 8 for the volume and 12 for the clip name. The volume 0.5 is stored as the float
  // bits 0x3F000000.
  const auto expected = Bytes({0x06, 0, 0, 0, 'T', 'A', 'B', 'T', 'O', 'Y', 0x02, 0, 0, 0,       //
                               0x1B, 0x00, 0x0A, 0x00, 0x1F, 0, 0, 0,                             //
                               0x00, 0x00, 0x06, 0x00, 0x03, 0, 0, 0, 'h', 'i', 't',              //
                               0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x3F,                    //
                               0x02, 0x00, 0x06, 0x00, 0x04, 0, 0, 0, 'c', 'l', 'i', 'p'});
  EXPECT_EQ(file, expected);

  const auto config = ReadConfigFile(file);
  ASSERT_EQ(config->Sound.size(), 1u);
  EXPECT_EQ(config->Sound[0], hit);
  // Comparing addresses shows that the lookup hands out the row inside the table and not a copy.
  EXPECT_EQ(config->GetSoundByid("hit"), &config->Sound[0]);
}

TEST(TableFile, NestedItemUsesItsOwnTags) {
  StoreDefine good;
  good.id = 3;
  good.price = {ItemType::Material, 1002, 60};
  TableWriter w;
  WriteRecord(good, w);
  const auto& b = w.bytes();
  // Fields 0..2 come first; the price (index 3) follows the empty item list.
  const auto expectedPrice = Bytes({0x03, 0x00, 0x09, 0x00, 28, 0, 0, 0,  //
                                    0x00, 0x00, 0x08, 0x00, 1, 0, 0, 0,  //
                                    0x01, 0x00, 0x01, 0x00, 0xEA, 0x03, 0, 0,  //
                                    0x02, 0x00, 0x02, 0x00, 60, 0, 0, 0, 0, 0, 0, 0});
  // Each of the two takes a four-byte tag and a four-byte value. The empty list writes no bytes,
  // so the price begins at byte 16.
  const size_t start = 8 + 8;  // id, type
  ASSERT_GE(b.size(), start + expectedPrice.size());
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + start, b.begin() + start + expectedPrice.size()), expectedPrice);
}

TEST(TableFile, HeaderOnlyGivesEmptyTablesAndSilentMisses) {
  const auto config = ReadConfigFile(FileWith([](TableWriter&) {}));
  size_t rows = 0;
  config->ForEachTable([&](const auto& list) { rows += list.size(); });
  EXPECT_EQ(rows, 0u);

  std::vector<std::string> lines;
  // Catches the log lines in memory, so the test can compare their number, order and wording.
  config->TableLogger.outputs.push_back([&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(config->GetActiveSkillByID(1000101), nullptr);
  EXPECT_EQ(config->GetTextFormatByclassID("entry3"), nullptr);
  EXPECT_EQ(config->GetRoleLevelBylevelID(201), nullptr);
  EXPECT_EQ(config->GetendlessPatternByid(1), nullptr);
  EXPECT_EQ(config->GetLanguagesByid(""), nullptr);
  // A miss returns null and logs one line that gives the getter, the name of the key field and the
  // key asked for.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "GetActiveSkillByID failed, ID: 1000101",
                       "GetTextFormatByclassID failed, classID: entry3",
                       "GetRoleLevelBylevelID failed, levelID: 201",
                       "GetendlessPatternByid failed, id: 1",
                       "GetLanguagesByid failed, id: ",
                   }));
  const MonsterDefine fallback;
  // With a fallback the miss returns that pointer and logs nothing, which is why the count below
  // is still five.
  EXPECT_EQ(config->GetMonsterByid(7, &fallback), &fallback);
  EXPECT_EQ(lines.size(), 5u);
}

TEST(TableFile, EmptyRowKeepsEveryDefault) {
  // A row block without any fields still adds a row, and what the file leaves out keeps the value
  // from the struct's initialisers, such as a volume of 1.
  const auto config = ReadConfigFile(FileWith([](TableWriter& w) {
    Row(w, TableTraits<SoundDefine>::index, [](TableWriter&) {});
    Row(w, TableTraits<LevelDefine>::index, [](TableWriter&) {});
    Row(w, TableTraits<BattleTaskDefine>::index, [](TableWriter&) {});
  }));
  ASSERT_EQ(config->Sound.size(), 1u);
  EXPECT_EQ(config->Sound[0].volume, 1.0f);
  EXPECT_EQ(config->Sound[0].id, "");
  // The row is indexed under its default id 0, although no id was written.
  EXPECT_EQ(config->GetLevelByid(0), &config->Level[0]);
  EXPECT_EQ(config->Level[0], LevelDefine{});
  EXPECT_EQ(config->BattleTask[0].taskConditions, BattleTaskCondition{});
}

TEST(TableFile, ListsAppendInOrderAndScalarsTakeTheLastValue) {
  const auto config = ReadConfigFile(FileWith([](TableWriter& w) {
    Row(w, TableTraits<LevelDefine>::index, [](TableWriter& b) {
      // The id is written as 5 and then as 101, and the later value wins. The list field below
      // repeats its tag once per element, and there each value is appended.
      b.WriteTag(TagKind::Int32, 1);
      b.WriteInt32(5);
      b.WriteTag(TagKind::Int32, 1);
      b.WriteInt32(101);  // id, twice
      for (int v : {30, 10, 20}) {
        b.WriteTag(TagKind::Int32, 8);  // monsters
        b.WriteInt32(v);
      }
    });
    Row(w, TableTraits<LevelDefine>::index, [](TableWriter& b) {
      b.WriteTag(TagKind::Int32, 1);
      b.WriteInt32(102);
    });
  }));
  ASSERT_EQ(config->Level.size(), 2u);
  EXPECT_EQ(config->Level[0].id, 101);
  EXPECT_EQ(config->Level[0].monsters, (std::vector<int32_t>{30, 10, 20}));
  // The second row names no monsters, so nothing may carry over from the row before it.
  EXPECT_TRUE(config->Level[1].monsters.empty());
  EXPECT_EQ(config->GetLevelByid(102), &config->Level[1]);
  // The key is taken from the finished row, so the overwritten id 5 leads nowhere.
  EXPECT_EQ(config->GetLevelByid(5), nullptr);
}

TEST(TableFile, RowsOfTablesMayInterleave) {
  const auto config = ReadConfigFile(FileWith([](TableWriter& w) {
    // A table's rows need not stand together: the Sound row between them must neither end the
    // Upgrade table nor start it afresh.
    WriteRow(w, UpgradeDefine{1, 10});
    WriteRow(w, SoundDefine{"a", 1, "x"});
    WriteRow(w, UpgradeDefine{2, 20});
  }));
  ASSERT_EQ(config->Upgrade.size(), 2u);
  EXPECT_EQ(config->Upgrade[1].EXP, 20);
  EXPECT_EQ(config->Sound.size(), 1u);
}

TEST(TableFile, DuplicateKeyStopsTheLoadOnlyWithinOneTable) {
  // Keys are unique within a table only, so Upgrade 3 and Prop 3 live side by side. Case and a
  // trailing space make a different string key, which is why the three Sound rows load as well.
  EXPECT_EQ(LoadError(FileWith([](TableWriter& w) {
              WriteRow(w, UpgradeDefine{3, 10});
              PropDefine prop;
              prop.id = 3;
              WriteRow(w, prop);
              WriteRow(w, SoundDefine{"hit", 1, ""});
              WriteRow(w, SoundDefine{"Hit", 1, ""});
              WriteRow(w, SoundDefine{"hit ", 1, ""});
            })),
            "");
  // Rows clash by key alone; the differing second field does not help.
  EXPECT_EQ(LoadError(FileWith([](TableWriter& w) {
              WriteRow(w, UpgradeDefine{3, 10});
              WriteRow(w, UpgradeDefine{3, 11});
            })),
            "Duplicate key 3 in table Upgrade");
  EXPECT_EQ(LoadError(FileWith([](TableWriter& w) {
              WriteRow(w, SoundDefine{"hit", 1, ""});
              WriteRow(w, SoundDefine{"hit", 1, ""});
            })),
            "Duplicate key hit in table Sound");
  // Unkeyed tables take any number of equal rows.
  EXPECT_EQ(LoadError(FileWith([](TableWriter& w) {
              WriteRow(w, ItemDropPoolDefine{1, {}, 5});
              WriteRow(w, ItemDropPoolDefine{1, {}, 5});
            })),
            "");
}

TEST(TableFile, StringKeysCompareExactly) {
  const auto config = ReadConfigFile(FileWith([](TableWriter& w) {
    WriteRow(w, LanguagesDefine{"开始", "开始", "Start", "", "", ""});
    WriteRow(w, LanguagesDefine{"", "", "empty", "", "", ""});
  }));
  ASSERT_NE(config->GetLanguagesByid("开始"), nullptr);
  EXPECT_EQ(config->GetLanguagesByid("开始")->english, "Start");
  // The trailing space must not be trimmed away on lookup.
  EXPECT_EQ(config->GetLanguagesByid("开始 "), nullptr);
  EXPECT_EQ(config->GetLanguagesByid("")->english, "empty");
}

// Damaged files: each must stop with a clear error and never read outside the buffer.
TEST(TableFile, DamagedBlocksStopTheLoad) {
  // One damaged file: what labels the failure, body writes the bytes after the header, and error
  // is the exact message expected.
  struct Case {
    const char* what;
    std::function<void(TableWriter&)> body;
    std::string error;
  };
  const int32_t upgrade = TableTraits<UpgradeDefine>::index;
  const int32_t store = TableTraits<StoreDefine>::index;
  const std::vector<Case> cases = {
      {"value crosses the row's bound", [&](TableWriter& w) {
         Row(w, upgrade, [](TableWriter& b) {
           b.WriteTag(TagKind::Int32, 0);
           // An Int32 needs four bytes and the row ends after two. The explicit length keeps the
           // zero byte, at which a plain C string would stop.
           b.WriteBytes(std::string("\x01\x00", 2));
         });
       }, "Out of struct bound"},
      {"string body crosses the bound", [&](TableWriter& w) {
         Row(w, TableTraits<SoundDefine>::index, [](TableWriter& b) {
           b.WriteTag(TagKind::String, 0);
           // The length claims 50 bytes but only three follow.
           b.WriteInt32(50);
           b.WriteBytes("abc");
         });
       }, "Out of struct bound"},
      {"negative string length", [&](TableWriter& w) {
         Row(w, TableTraits<SoundDefine>::index, [](TableWriter& b) {
           b.WriteTag(TagKind::String, 0);
           // A negative length has its own message and must be caught before it is used as a size.
           b.WriteInt32(-1);
         });
       }, "Negative string length"},
      {"row count runs past the file", [&](TableWriter& w) {
         w.WriteTag(TagKind::Table, upgrade);
         // The count claims 1000 bytes while the file holds four more.
         w.WriteInt32(1000);
         w.WriteTag(TagKind::Int32, 0);
       }, "Out of struct bound"},
      {"negative row count", [&](TableWriter& w) {
         w.WriteTag(TagKind::Table, upgrade);
         w.WriteInt32(-8);
         w.WriteTag(TagKind::Int32, 0);
         w.WriteInt32(1);
       }, "Out of struct bound"},
      {"row count cut off", [&](TableWriter& w) {
         w.WriteTag(TagKind::Table, upgrade);
         // Only two of the four bytes of the count are there.
         w.WriteBytes(std::string("\x04\x00", 2));
       }, "Out of struct bound"},
      {"nested structure runs past its row", [&](TableWriter& w) {
         Row(w, store, [](TableWriter& b) {
           b.WriteTag(TagKind::Struct, 3);
           b.WriteInt32(12);  // the row ends after 8 more bytes
           b.WriteTag(TagKind::Int32, 1);
           b.WriteInt32(1001);
         });
         // This row puts more bytes behind the damaged one. The nested size of 12 therefore still
         // fits in the file, and only a check against the enclosing row can refuse it.
         WriteRow(w, UpgradeDefine{1, 2});
       }, "Out of struct bound"},
      {"negative nested count", [&](TableWriter& w) {
         Row(w, store, [](TableWriter& b) {
           b.WriteTag(TagKind::Struct, 3);
           b.WriteInt32(-4);
         });
       }, "Out of struct bound"},
      {"unknown tag kind", [&](TableWriter& w) {
         Row(w, upgrade, [](TableWriter& b) {
           // The tag is built by hand, since the kind sits in the upper 16 bits: this is kind 11
           // with field index 0.
           b.WriteInt32(11 << 16);
           b.WriteInt32(0);
         });
       }, "Unknown tag kind 11"},
      {"tag kind 0", [&](TableWriter& w) {
         Row(w, upgrade, [](TableWriter& b) {
           // Kind 0 is no padding: a tag of four zero bytes stops the load too.
           b.WriteInt32(0);
           b.WriteInt32(0);
         });
       }, "Unknown tag kind 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadError(FileWith(c.body)), c.error) << c.what;
}

// Reading goes on where a nested block stopped, so spare bytes of a row and spare
// bytes of the root block are each tried alone.
TEST(TableFile, FewerThanFourTrailingBytesEndABlockQuietly) {
  // One to three bytes are too short to hold a tag, so the reader ends the block there and does
  // not report an error.
  for (int extra = 1; extra <= 3; ++extra) {
    const std::string spare(static_cast<size_t>(extra), '\x05');
    const auto rowSpare = FileWith([&](TableWriter& w) {
      WriteRow(w, UpgradeDefine{1, 2});
      Row(w, TableTraits<UpgradeDefine>::index, [&](TableWriter& b) {
        b.WriteTag(TagKind::Int32, 0);
        b.WriteInt32(7);
        // The spare bytes lie inside the row and are counted in its size: with two of them the
        // block is 10 bytes long.
        b.WriteBytes(spare);
      });
    });
    const auto rootSpare = FileWith([&](TableWriter& w) {
      WriteRow(w, UpgradeDefine{1, 2});
      WriteRow(w, UpgradeDefine{7, 3});
      // Here the rows are whole and the spare bytes follow the last one, at the end of the file.
      w.WriteBytes(spare);
    });
    for (const auto* file : {&rowSpare, &rootSpare}) {
      const auto config = ReadConfigFile(*file);
      // Both files must keep their two rows, so the short tail may not cost the row it follows.
      ASSERT_EQ(config->Upgrade.size(), 2u) << extra;
      EXPECT_EQ(config->Upgrade[1].id, 7);
    }
  }
}

TEST(TableFile, UnknownTagsAreSkippedByTheirKind) {
  const auto config = ReadConfigFile(FileWith([](TableWriter& w) {
    Row(w, TableTraits<UpgradeDefine>::index, [](TableWriter& b) {
      // The reader has to know the width of each kind to step over it, here eight bytes. A wrong
      // step would take value bytes for the next tag.
      b.WriteTag(TagKind::Int64, 40);  // no field 40
      b.WriteInt64(-1);
      // The index alone does not make a match: a string under the number of an Int32 field is
      // skipped, so the id stays 0 below.
      b.WriteTag(TagKind::String, 0);  // field 0 is no string
      b.WriteString("zz");
      b.WriteTag(TagKind::Struct, 9);
      // The skipped structure has a field of its own inside. The reader must pass the whole block,
      // or that inner tag would be read as one of the row's.
      const size_t at = b.BeginBlock();
      b.WriteTag(TagKind::Bool, 0);
      b.WriteBool(true);
      b.EndBlock(at);
      b.WriteTag(TagKind::Bool, 7);
      b.WriteBool(true);
      // A valid field placed last shows that the reader is still in step after all the skips: EXP
      // must come out as 99.
      b.WriteTag(TagKind::Int32, 1);
      b.WriteInt32(99);
    });
    Row(w, 40, [](TableWriter& b) {  // no table 40
      b.WriteTag(TagKind::Int32, 0);
      b.WriteInt32(1);
    });
    // At the root only table rows mean something; another value there is passed over by its kind.
    w.WriteTag(TagKind::Float, 0);  // a bare value at the root
    w.WriteFloat(1);
  }));
  ASSERT_EQ(config->Upgrade.size(), 1u);
  EXPECT_EQ(config->Upgrade[0].id, 0);
  EXPECT_EQ(config->Upgrade[0].EXP, 99);
}

TEST(TableFile, HeaderMustBeTabtoyVersionTwo) {
  TableWriter badMagic;
  badMagic.WriteHeader("TABTOX", 2);
  TableWriter badVersion;
  badVersion.WriteHeader("TABTOY", 3);
  EXPECT_EQ(LoadError(badMagic.Take()), "Not a table file: the header is not \"TABTOY\"");
  EXPECT_EQ(LoadError(badVersion.Take()), "Unsupported table file version 3 (expected 2)");
  // With no bytes at all, the load already fails on the header. In the next case the version
  // breaks off after one of its four bytes.
  EXPECT_EQ(LoadError({}), "Out of struct bound");
  EXPECT_EQ(LoadError(Bytes({0x06, 0, 0, 0, 'T', 'A', 'B', 'T', 'O', 'Y', 0x02})), "Out of struct bound");
}

// Every prefix of a real file either loads (it ends between rows) or fails cleanly.
TEST(TableFile, EveryTruncationFailsCleanly) {
  StoreDefine good;
  good.id = 5;
  good.item = {{ItemType::Material, 1001, 10}, {ItemType::Weapon, 101, 1}};
  good.price = {ItemType::Material, -1, 199};
  good.icon = "chest";
  // Two rows are needed so that the file has a cut point between rows as well as one right after
  // the header.
  const auto file = FileWith([&](TableWriter& w) {
    WriteRow(w, good);
    WriteRow(w, SoundDefine{"hit", 0.25f, "hit_clip"});
  });
  int loaded = 0;
  // Tries each length short of the whole file, which is checked apart at the end. The header takes
  // 14 bytes, so lengths 14 to 17 load with no rows. At 18 the row's tag is complete but its size
  // is missing, and the load fails until the first row is whole.
  for (size_t n = 0; n < file.size(); ++n) {
    const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    if (LoadError(prefix).empty()) ++loaded;
  }
  // The header alone, the header plus the first row, each with up to 3 spare bytes.
  EXPECT_EQ(loaded, 8);
  EXPECT_EQ(LoadError(file), "");
}

}  // namespace
}  // namespace data::Table
