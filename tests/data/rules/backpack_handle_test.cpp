/*
 * Checks the backpack's rules against small tables and a fresh store: materials stack under their
 * id, while gear is kept as single pieces told apart by uuid. The tests act through the static
 * BackpackHandle and read the result back from its lists, the save or the recorded uploads.
 * Levelling or locking a piece moves it to the end of its list, so positions change and the tests
 * follow pieces by uuid. Listeners and hooks are static too, so a test that sets one puts it back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "framework/time/time.h"
#include "tests/data/rules/gear_tables.h"

namespace {
using namespace data;
using vesk_test::GearTest;
using Table::ItemType;
using Table::Quality;

// Loads the tables and makes the store in the constructor, so each test starts with its own. A
// test that changes the tables afterwards has to call LoadTables and MakeStore again.
class BackpackTest : public GearTest {
 protected:
  BackpackTest() {
    LoadTables();
    MakeStore();
  }
  ItemInfo Material(int32_t id, int64_t num) { return ItemInfo{.id = id, .num = num}; }
  // Finds an affix's level by its id, for checking the sort order; an id without a row gives -1.
  int32_t EntryLevel(int32_t id) {
    for (const auto& row : tables_->Entry) {
      if (row.id == id) return row.level;
    }
    return -1;
  }
};

TEST_F(BackpackTest, MaterialsStackAndComeOffExactly) {
  std::vector<int32_t> notices;
  // The listener captures a local vector by reference, so it must be removed before the test
  // returns; a later coin change would otherwise write to a vector that is gone.
  BackpackHandle::CoinChange.Add([&](int32_t id) { notices.push_back(id); });

  EXPECT_TRUE(BackpackHandle::AddItemByType(ItemType::Material, Material(1001, 5)));
  EXPECT_TRUE(BackpackHandle::AddItemByItem({ItemType::Material, 1001, 5}));
  EXPECT_EQ(BackpackHandle::GetItemsByType(ItemType::Material).size(), 1u);
  EXPECT_EQ(BackpackHandle::GetItemCountByType(ItemType::Material, 1001), 10);
  EXPECT_EQ(notices, (std::vector<int32_t>{1001, 1001}));

  struct Case {
    int64_t num;
    bool ok;
    int64_t left;
  };
  // The cases share one stack and run in order: 10 stays 10 after the refused 11 and -1, then 4
  // leaves 6 and 6 leaves 0, after which even 1 is refused.
  for (Case c : {Case{11, false, 10}, Case{-1, false, 10}, Case{4, true, 6}, Case{6, true, 0}, Case{1, false, 0}}) {
    EXPECT_EQ(BackpackHandle::RemoveItemByType(ItemType::Material, 1001, c.num, 0), c.ok) << c.num;
    EXPECT_EQ(BackpackHandle::GetItemCountByType(ItemType::Material, 1001), c.left) << c.num;
  }
  EXPECT_TRUE(BackpackHandle::GetItemsByType(ItemType::Material).empty());  // the entry went at 0
  // Two adds and two successful removals; the three refused removals send no notice.
  EXPECT_EQ(notices.size(), 4u);
  BackpackHandle::CoinChange = {};
}

TEST_F(BackpackTest, ZeroAndNegativeAddsAreRefused) {
  EXPECT_FALSE(BackpackHandle::AddItemByType(ItemType::Material, Material(1001, 0)));
  EXPECT_TRUE(log_.Contains("添加物品数为0"));
  BackpackHandle::AddItemByType(ItemType::Material, Material(1001, 3));
  // Had the negative count been applied, the stack of 3 would have dropped to 1.
  EXPECT_FALSE(BackpackHandle::AddItemByType(ItemType::Material, Material(1001, -2)));
  EXPECT_EQ(BackpackHandle::GetItemCountByType(ItemType::Material, 1001), 3);
  // The count is valid here; it is the Special type that is refused.
  EXPECT_FALSE(BackpackHandle::AddItemByItem({ItemType::Special, 5, 1}));
}

TEST_F(BackpackTest, SpendingDiamondsForcesAnUploadAndCountsTheMaterialTask) {
  tables_->BattleTask = {{.id = 1, .taskType = Table::BattleTaskType::日常,
                          .taskConditions = {Table::BattleTaskConditionType::消耗材料, 100, 1002, 0, 0}}};
  // The constructor has already loaded the tables, so the new task needs a reload. The store is
  // made anew before the save is edited, since the edits belong to the new store.
  LoadTables();
  MakeStore();
  save().passInfo.passTaskInfo.dayTaskList = {{.id = 1}};
  // A refresh time this far off never falls due, so the task list set above stays in place.
  save().passInfo.passTaskInfo.dayTaskRefreshTime = INT64_MAX;
  store_->isCanUp = true;
  store_->firstUpCloudTime = framework::Time::GetTimestampNow();  // non-forced uploads wait

  BackpackHandle::AddItemByType(ItemType::Material, Material(1001, 50));  // gold: no upload
  EXPECT_TRUE(cloud_.uploads.empty());
  BackpackHandle::AddItemByType(ItemType::Material, Material(1002, 50));
  ASSERT_EQ(cloud_.uploads.size(), 1u);
  cloud_.Answer(1);
  EXPECT_TRUE(BackpackHandle::RemoveItemByType(ItemType::Material, 1002, 30, 0));
  EXPECT_EQ(cloud_.uploads.size(), 2u);
  // Both diamond changes, the gain of 50 and the spending of 30, made an upload at once, though
  // non-forced ones are held back.
  cloud_.Answer(1);
  EXPECT_EQ(save().passInfo.passTaskInfo.dayTaskList[0].schedule, 30);
  BackpackHandle::RemoveItemByType(ItemType::Material, 1001, 5, 0);  // another material: its own params
  // Still the 30 diamonds: the task's condition names material 1002, so the 5 gold spent do not
  // count.
  EXPECT_EQ(save().passInfo.passTaskInfo.dayTaskList[0].schedule, 30);
}

TEST_F(BackpackTest, GearItemsAddOnePieceEach) {
  // Asking for 3 still stores a single piece with a num of 1.
  EXPECT_TRUE(BackpackHandle::AddItemByItem({ItemType::Weapon, 1001, 3}));
  auto& weapons = BackpackHandle::GetItemsByType(ItemType::Weapon);
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(weapons[0].num, 1);
  EXPECT_GT(weapons[0].uuid, 0);

  // A copy, not a reference, so it does not depend on the list it is added back to.
  const ItemInfo same = weapons[0];
  EXPECT_TRUE(BackpackHandle::AddItemByType(ItemType::Weapon, same));  // already stored: unchanged
  EXPECT_EQ(weapons.size(), 1u);
  EXPECT_EQ(BackpackHandle::GetEquipByUUID(same.uuid)->id, 1001);
  EXPECT_FALSE(BackpackHandle::GetEquipByUUID(0));
  EXPECT_FALSE(BackpackHandle::AddNewEquipment(4242));  // no rows: nothing added
}

TEST_F(BackpackTest, NewPiecesDrawAtMostOneAffixPerTypeAndSortDrawnBeforeFixed) {
  std::set<int32_t> seen;
  // One piece shows only some of the affixes; 40 pieces give each of the three open to it a chance
  // to turn up.
  for (int i = 0; i < 40; ++i) {
    const std::optional<ItemInfo> piece = BackpackHandle::AddNewEquipment(1001);
    ASSERT_TRUE(piece);
    const auto& e = piece->entries;
    ASSERT_GE(e.size(), 2u);
    ASSERT_LE(e.size(), 4u);
    std::set<int32_t> types;
    // The last two entries are the fixed ones, so the loop stops before them. A piece with 2
    // entries has no drawn affix and skips the loop; one with 4 has two.
    for (size_t k = 0; k + 2 < e.size(); ++k) {
      EXPECT_FALSE(e[k].isTs);
      EXPECT_NE(e[k].id, 4) << "gold-only affix on blue gear";
      // Affixes 1 and 2 share type 1 and affix 3 is of type 2, so a piece with both 1 and 2 fails
      // at the insert.
      const int32_t type = e[k].id <= 2 ? 1 : 2;
      EXPECT_TRUE(types.insert(type).second) << "two affixes of one type";
      if (k > 0) {
        EXPECT_LE(EntryLevel(e[k - 1].id), EntryLevel(e[k].id));
      }
      seen.insert(e[k].id);
    }
    // The fixed ones last, by level: 901 (0) before 900 (2).
    EXPECT_EQ(e[e.size() - 2].id, 901);
    EXPECT_EQ(e.back().id, 900);
    EXPECT_TRUE(e.back().isTs);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));
}

// The number asked for is an upper limit: 5 from three groups gives 3, and 3 for white gear gives
// 1. A number of 0 or a quality of None gives nothing.
TEST_F(BackpackTest, ExtractEntriesHonoursNumAndQuality) {
  EXPECT_TRUE(BackpackHandle::ExtractEntries(0, {1, 2, 3}, Quality::Gold).empty());
  EXPECT_TRUE(BackpackHandle::ExtractEntries(3, {1, 2, 3}, Quality::None).empty());
  auto gold = BackpackHandle::ExtractEntries(5, {1, 2, 3}, Quality::Gold);
  EXPECT_EQ(gold.size(), 3u);  // one per group, three groups
  auto white = BackpackHandle::ExtractEntries(3, {1, 2, 3}, Quality::White);
  ASSERT_EQ(white.size(), 1u);  // only entry 1 is open to white gear
  EXPECT_EQ(white[0].id, 1);
}

TEST_F(BackpackTest, LevelUpAndLockMoveThePieceToTheEnd) {
  const int64_t first = BackpackHandle::AddNewEquipment(1001)->uuid;
  BackpackHandle::AddNewEquipment(1001);
  auto& weapons = BackpackHandle::GetItemsByType(ItemType::Weapon);

  // The first piece sits at index 0 and goes to the end as 1002 with its uuid kept, which leaves
  // the second piece at index 0 for the lock below.
  ItemInfo up = BackpackHandle::LevelUpEquip(ItemType::Weapon, weapons[0]);
  EXPECT_EQ(up.id, 1002);
  ASSERT_EQ(weapons.size(), 2u);
  EXPECT_EQ(weapons.back().uuid, first);
  EXPECT_EQ(weapons.back().id, 1002);
  // The last level stays.
  EXPECT_EQ(BackpackHandle::LevelUpEquip(ItemType::Weapon, weapons.back()).id, 1002);

  const int64_t second = weapons[0].uuid;
  // LockEquip toggles and returns the new state: true on the first call, false on the second. The
  // piece is last after either call.
  EXPECT_TRUE(BackpackHandle::LockEquip(ItemType::Weapon, weapons[0]));
  EXPECT_EQ(weapons.back().uuid, second);
  EXPECT_TRUE(weapons.back().suo);
  EXPECT_FALSE(BackpackHandle::LockEquip(ItemType::Weapon, weapons.back()));
  EXPECT_EQ(weapons.back().uuid, second);
  EXPECT_FALSE(weapons.back().suo);
  EXPECT_EQ(weapons.size(), 2u);
}

// Pages keep what a lookup answered across frames and taps while the list grows
// and reorders: a kept answer goes on naming its own piece.
TEST_F(BackpackTest, AKeptLookupStillNamesItsPieceAfterTheListMoves) {
  const int64_t first = BackpackHandle::AddNewEquipment(1001)->uuid;
  BackpackHandle::AddNewEquipment(1001);
  const auto kept = BackpackHandle::GetItemInfoByUUID(ItemType::Weapon, first);
  ASSERT_TRUE(kept);
  // Index 0 now holds the other piece, so an answer tied to a position in the list would name the
  // wrong one.
  BackpackHandle::LockEquip(ItemType::Weapon, *kept);  // the stored piece moves to the end
  for (int i = 0; i < 64; ++i) BackpackHandle::AddNewEquipment(1001);  // the list reallocates
  EXPECT_EQ(kept->uuid, first);
  EXPECT_EQ(kept->id, 1001);
  EXPECT_TRUE(BackpackHandle::GetItemInfoByUUID(ItemType::Weapon, first)->suo);  // looked up again
}

TEST_F(BackpackTest, APieceNoLongerStoredIsNotBroughtBack) {
  const ItemInfo stale = *BackpackHandle::AddNewEquipment(1001);
  ASSERT_TRUE(BackpackHandle::RemoveItemByType(ItemType::Weapon, stale.id, 1, stale.uuid));  // decomposed

  // The piece comes back as it was, still 1001 rather than 1002. An update that moves a piece to
  // the end must not append one whose uuid is no longer in the list.
  EXPECT_EQ(BackpackHandle::LevelUpEquip(ItemType::Weapon, stale).id, 1001);
  EXPECT_EQ(BackpackHandle::LockEquip(ItemType::Weapon, stale), false);
  EXPECT_TRUE(BackpackHandle::GetItemsByType(ItemType::Weapon).empty());
}

TEST_F(BackpackTest, ARerolledPieceIsWrittenBackOntoItsUuid) {
  ItemInfo piece = *BackpackHandle::AddNewEquipment(1001);
  piece.entries = {{3, false}};
  piece.TrainingNum = 2;
  // This overload stores the given piece as it is: a known uuid overwrites the stored piece, so
  // the size stays 1, and an unknown one is appended, as with uuid + 1 below.
  BackpackHandle::AddNewEquipment(piece);
  auto& weapons = BackpackHandle::GetItemsByType(ItemType::Weapon);
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(weapons[0], piece);

  ItemInfo other = piece;
  other.uuid = piece.uuid + 1;
  BackpackHandle::AddNewEquipment(other);
  EXPECT_EQ(weapons.size(), 2u);
}

TEST_F(BackpackTest, AReRollIsPaidAndCountedInOneSaveOrNotAtAll) {
  ItemInfo piece = *BackpackHandle::AddNewEquipment(1001);
  BackpackHandle::AddItemByType(ItemType::Material, Material(1007, 3));
  BackpackHandle::AddItemByType(ItemType::Material, Material(1001, 500));
  const std::vector<Table::Item> price = {{ItemType::Material, 1007, 2}, {ItemType::Material, 1001, 300}};
  // Every save made while paying: the re-roll count and both materials as saved.
  struct Saved {
    int32_t count;
    int64_t stones, gold;
  };
  std::vector<Saved> saves;
  auto kept = SaveRecordHooks::UpCloud;
  // Replaced only after the materials are added, so those adds are not recorded. It reads the
  // state at the moment of each save, so a save made between paying and counting would show up as
  // an extra entry with mixed values.
  SaveRecordHooks::UpCloud = [&](bool, bool, std::function<void(bool)>) {
    saves.push_back({BackpackHandle::GetEquipByUUID(piece.uuid)->TrainingNum,
                     BackpackHandle::GetItemCountByType(ItemType::Material, 1007),
                     BackpackHandle::GetItemCountByType(ItemType::Material, 1001)});
  };
  EXPECT_TRUE(BackpackHandle::PayTraining(ItemType::Weapon, piece.uuid, price));
  ASSERT_EQ(saves.size(), 1u);
  // From 3 stones and 500 gold the price of 2 and 300 leaves 1 and 200, all in the same save as
  // the count of 1.
  EXPECT_EQ(saves[0].count, 1);
  EXPECT_EQ(saves[0].stones, 1);
  EXPECT_EQ(saves[0].gold, 200);

  // Short of stones, a price naming one material twice, a piece not stored: nothing moves.
  saves.clear();
  // Each line of 150 fits into the 200 gold left, but together they need 300, so lines naming one
  // material have to be judged by their sum.
  const std::vector<Table::Item> twice = {{ItemType::Material, 1001, 150}, {ItemType::Material, 1001, 150}};
  EXPECT_FALSE(BackpackHandle::PayTraining(ItemType::Weapon, piece.uuid, price));
  EXPECT_FALSE(BackpackHandle::PayTraining(ItemType::Weapon, piece.uuid, twice));
  // The price of 1 gold is affordable in this call and the next, so the refusal comes from the
  // piece: an unknown uuid here, then a known uuid looked up under the wrong type.
  EXPECT_FALSE(BackpackHandle::PayTraining(ItemType::Weapon, piece.uuid + 1, {{ItemType::Material, 1001, 1}}));
  EXPECT_FALSE(BackpackHandle::PayTraining(ItemType::Ring, piece.uuid, {{ItemType::Material, 1001, 1}}));
  // Put back because the replacement refers to locals of this test.
  SaveRecordHooks::UpCloud = kept;
  EXPECT_TRUE(saves.empty());
  EXPECT_EQ(BackpackHandle::GetEquipByUUID(piece.uuid)->TrainingNum, 1);
  EXPECT_EQ(BackpackHandle::GetItemCountByType(ItemType::Material, 1001), 200);
}

TEST_F(BackpackTest, MaterialsNeverFillTheBackpack) {
  EXPECT_FALSE(RoleHandle::CheckBackPackFull(ItemType::Material));
  EXPECT_FALSE(RoleHandle::CheckBackPackFull(ItemType::None));
  EXPECT_EQ(RoleHandle::GetBackPackNum(), 10000018);
  EXPECT_EQ(RoleHandle::GetBuyBackPackNum(), 9999999);
  RoleHandle::SetBuyBackPackNum(3);
  // Read from the save itself, which shows that the setter writes through to the stored player.
  EXPECT_EQ(save().roleInfo.player.buyBackPackNum, 3);
}

}  // namespace
