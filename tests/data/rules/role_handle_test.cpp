/*
 * Checks the hero rules: owning and choosing heroes, gear slots, presets, and the stats that
 * GetRoleCombineData works out from rank row, worn piece, affixes and talents. The fixture adds
 * its rows to the gear tables, loads them, makes the store and only then raises hero 2 to rank 5,
 * since the rules work on both. Stats cases put on a piece with chosen affixes through Equip and
 * compare the combined result; later table edits are followed by another LoadTables so that the
 * rules see them.
 */
#include <gtest/gtest.h>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/talent_handle.h"
#include "tests/data/rules/gear_tables.h"

namespace {
using namespace data;
using vesk_test::GearTest;
using Table::ItemType;

class RoleTest : public GearTest {
 protected:
  RoleTest() {
    // The levelID joins hero and rank, 205 being hero 2 at rank 5. Ranks 6 and 7 are here for the
    // skill level bonus, which looks up a higher row.
    tables_->RoleLevel = {
        {.id = 7, .levelID = 205, .hp = 100, .atk = 10, .move = 4, .liferecovery = 2, .attributeValue = {5}},
        {.id = 8, .levelID = 206, .hp = 110, .attributeValue = {6}},
        {.id = 9, .levelID = 207, .hp = 120, .attributeValue = {7}},
    };
    // Affixes of the stats case: hp +20 %, attack whole parts, extra weapon levels.
    tables_->Entry.push_back({.type = 50, .id = 60, .level = 1, .attribute = {Effect(1, 0.2f)}, .weight = 0, .scene = {1}});
    tables_->Entry.push_back({.type = 51, .id = 61, .level = 1, .attribute = {Effect(8, 0.5f)}, .weight = 0, .scene = {1}});
    tables_->Entry.push_back({.type = 52, .id = 62, .level = 1, .attribute = {Effect(8, 1)}, .weight = 0, .scene = {1}});
    tables_->Entry.push_back({.type = 53, .id = 63, .level = 3, .attribute = {Effect(7, 100)}, .weight = 0, .scene = {1}});
    tables_->Entry.push_back({.type = 54, .id = 64, .level = 1,
                              .attribute = {Effect(35, 4), Effect(35, 4), Effect(22, 10), Effect(36, 2),
                                            Effect(52, 0.5f, 3, 8), Effect(50, 0.25f, 1, 2, 0, 0)},
                              .weight = 0, .scene = {1}});
    tables_->TalentInfo = {{.id = 501, .type = 5, .level = 1, .attributes = {Effect(6, 0.5f), Effect(0, 10)}}};
    LoadTables();
    MakeStore();
    RoleHandle::UnlockRole(2);
    // Unlocking gives rank 1, and four steps make it 5.
    for (int i = 0; i < 4; ++i) RoleHandle::LevelUp(2);  // rank 5
  }
  int64_t Equip(int32_t id, std::vector<EntryBackPack> entries) {
    // The given entries are the whole affix set: a fixed affix of the kind, such as 901, would add
    // 3 hp and upset the sums.
    const int64_t uuid = BackpackHandle::AddNewEquipment(id, entries)->uuid;
    EXPECT_TRUE(RoleHandle::SetRoleEquip(BackpackHandle::GetEquipType(id), uuid));
    return uuid;
  }
};

TEST_F(RoleTest, RosterAndSelection) {
  RoleHandle::UnlockRole(2);  // owned: rank kept
  EXPECT_EQ(RoleHandle::GetRoleInfo(2)->rank, 5);
  RoleHandle::UnlockRole(3);
  EXPECT_EQ(RoleHandle::GetRoleInfo(3)->rank, 1);
  // Hero 9 is not owned, so the choice is refused and the default hero 1 stays.
  EXPECT_FALSE(RoleHandle::SetUseRole(9));
  EXPECT_EQ(RoleHandle::GetUseRole(), 1);
  EXPECT_TRUE(RoleHandle::SetUseRole(3));
  EXPECT_EQ(RoleHandle::GetUseRole(), 3);
  RoleHandle::LevelUp(9);
  EXPECT_FALSE(RoleHandle::GetRoleInfo(9));
  EXPECT_FALSE(RoleHandle::GetRoleCombineData(9));
  EXPECT_FALSE(RoleHandle::GetRoleCombineData(3));  // no row for its rank
}

TEST_F(RoleTest, EquippingChecksTheSlot) {
  const int64_t weapon = BackpackHandle::AddNewEquipment(1001)->uuid;
  const int64_t ring = BackpackHandle::AddNewEquipment(2001)->uuid;
  EXPECT_TRUE(RoleHandle::SetRoleEquip(ItemType::Ring, ring));
  EXPECT_EQ(RoleHandle::GetRoleEquip(ItemType::Ring), ring);
  EXPECT_FALSE(RoleHandle::SetRoleEquip(ItemType::Ring, weapon));
  EXPECT_FALSE(RoleHandle::SetRoleEquip(ItemType::Weapon, 987654));
  EXPECT_EQ(RoleHandle::GetRoleEquip(ItemType::Ring), ring);
  // A piece filed under the wrong type is still refused.
  BackpackHandle::GetItemsByType(ItemType::Ring).push_back(ItemInfo{.id = 1001, .uuid = 555, .num = 1});
  // The type of row 1001 decides, not the list the piece was found in.
  EXPECT_FALSE(RoleHandle::SetRoleEquip(ItemType::Ring, 555));
  // A uuid of 0 takes the piece off.
  EXPECT_TRUE(RoleHandle::SetRoleEquip(ItemType::Ring, 0));
  EXPECT_EQ(RoleHandle::GetRoleEquip(ItemType::Ring), 0);
  EXPECT_EQ(RoleHandle::GetRoleEquip(ItemType::Material), 0);
}

TEST_F(RoleTest, PresetsAreMadeEmptyAndCopied) {
  EXPECT_TRUE(save().roleInfo.player.equipPresets.empty());
  EXPECT_EQ(RoleHandle::GetPreset(2), RoleEquip{});
  // Reading a preset that does not exist adds an empty one to the save record.
  EXPECT_EQ(save().roleInfo.player.equipPresets.count(2), 1u);
  RoleEquip set;
  set.ringEquip.uuid = 77;
  RoleHandle::SetPreset(3, set);
  EXPECT_EQ(RoleHandle::GetPreset(3).ringEquip.uuid, 77);
}

// Worked by hand: rank hp 100 + piece hp 50 = 150, x 1.2 = 180; attack 10 + 5 = 15,
// doubled by the whole-part attack bonus; 0.5 adds nothing.
TEST_F(RoleTest, CombinedStatsOfGearAndTalents) {
  Equip(1001, {{60, false}, {61, false}});
  auto d = RoleHandle::GetRoleCombineData(2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->hp, 180);
  EXPECT_EQ(d->atk, 15);
  EXPECT_EQ(d->levelID, 205);

  // The new piece takes the weapon slot from the first, so one piece's attack is counted: (10 + 5)
  // x 2 = 30.
  Equip(1001, {{60, false}, {62, false}});
  EXPECT_EQ(RoleHandle::GetRoleCombineData(2)->atk, 30);

  // Talent 5 level 1: move x 1.5 and hp + 10 before the percentage.
  TalentHandle::AddTalent(5);
  d = RoleHandle::GetRoleCombineData(2);
  EXPECT_FLOAT_EQ(d->move, 6.0f);
  EXPECT_EQ(d->hp, 192);  // (100 + 50 + 10) x 1.2
  EXPECT_FLOAT_EQ(d->liferecovery, 2.0f);
}

TEST_F(RoleTest, AffixLevelGateAndWeaponRecords) {
  Equip(1001, {{63, false}, {64, false}});
  auto d = RoleHandle::GetRoleCombineData(2);
  EXPECT_EQ(d->atk, 15);  // level-3 affix on a level-1 piece
  // Two entries of type 35 for key 4 add up to 2.
  EXPECT_EQ(d->extraLevel.at(4), 2);
  EXPECT_FLOAT_EQ(d->ordinaryInjuried, 0);  // 10 without a bonus
  EXPECT_FLOAT_EQ(d->equipAttributes.at(3).attackBonus, 0.5f);
  EXPECT_FLOAT_EQ(d->equipAttributes.at(8).attackBonus, 0.5f);
  // Type 50 reaches all four keys, 0 included.
  EXPECT_FLOAT_EQ(d->equipAttributes.at(1).cdBonus, 0.25f);
  // The four keys are 1, 2, 0 and 0, so key 0 takes 0.25 twice.
  EXPECT_FLOAT_EQ(d->equipAttributes.at(0).cdBonus, 0.5f);
  // skillLevelUp 2 on rank 5: the rank-7 row's values.
  EXPECT_EQ(d->attributeValue, std::vector<float>{7});

  ItemInfo& piece = BackpackHandle::GetItemsByType(ItemType::Weapon).back();
  BackpackHandle::LevelUpEquip(ItemType::Weapon, piece);
  // The fixture's kind 10 ends at 1002, so a third level needs this row before the piece can be
  // raised again.
  tables_->EquipmentLevel.push_back({.kind = 10, .id = 1003});
  LoadTables();
  BackpackHandle::LevelUpEquip(ItemType::Weapon, BackpackHandle::GetItemsByType(ItemType::Weapon).back());
  EXPECT_EQ(RoleHandle::GetRoleCombineData(2)->atk, 110);  // level 3 (row atk 0): the affix counts

  tables_->RoleLevel.pop_back();  // no rank-7 row: rank 6 instead
  LoadTables();
  EXPECT_EQ(RoleHandle::GetRoleCombineData(2)->attributeValue, std::vector<float>{6});
}

TEST_F(RoleTest, ADecomposedPieceAddsNothing) {
  const int64_t uuid = Equip(1001, {{60, false}});
  BackpackHandle::RemoveItemByType(ItemType::Weapon, 1001, 1, uuid);
  // With the piece still there it would be (100 + 50) x 1.2 = 180; at 100 neither its hp nor its
  // affix is left.
  EXPECT_EQ(RoleHandle::GetRoleCombineData(2)->hp, 100);
}

}  // namespace
