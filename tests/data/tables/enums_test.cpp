/*
 * Checks the conversion between the table enums and their names, and that fresh table structures
 * start at zero. EnumName answers a value without a member with an empty string, and EnumFromName
 * answers a name that does not match exactly with an empty optional.
 */
#include "data/tables/enums.h"

#include <gtest/gtest.h>

#include "data/tables/structures.h"

namespace data::Table {
namespace {

TEST(TableEnums, EntryTypeNamesAreNumberedFromOne) {
  EXPECT_EQ(EnumName(EntryType::entry1), "entry1");
  EXPECT_EQ(EnumName(EntryType::entry118), "entry118");
  // The number in a name is not the enum's value: entry118 has a name, while the value 118 has
  // none.
  EXPECT_EQ(EnumName(static_cast<EntryType>(118)), "");
  EXPECT_EQ(EnumFromName<EntryType>("entry1"), EntryType::entry1);
  EXPECT_EQ(EnumFromName<EntryType>("entry118"), EntryType::entry118);
  // The numbers just outside the range, a leading zero, no number, trailing text and a capital
  // letter are refused.
  for (const char* bad : {"entry0", "entry119", "entry01", "entry", "entry1x", "Entry1"}) {
    EXPECT_FALSE(EnumFromName<EntryType>(bad).has_value()) << bad;
  }
}

TEST(TableEnums, NamedMembersRoundTrip) {
  EXPECT_EQ(EnumName(ItemType::Special), "Special");
  EXPECT_EQ(EnumFromName<ItemType>("Special"), ItemType::Special);
  EXPECT_EQ(EnumName(BattleTaskConditionType::开启商城宝箱次数_不分等级), "开启商城宝箱次数_不分等级");
  EXPECT_EQ(static_cast<int>(*EnumFromName<BattleTaskConditionType>("BOSS击杀")), 3);
  EXPECT_EQ(EnumFromName<StoreType>("YueKa2"), StoreType::YueKa2);
  EXPECT_FALSE(EnumFromName<StoreType>("yueka2").has_value());
  EXPECT_EQ(EnumName(static_cast<Quality>(9)), "");
}

TEST(TableStructures, DefaultsAreZero) {
  EXPECT_EQ(Item{}.type, ItemType::None);
  EXPECT_EQ(Item{}.num, 0);
  EXPECT_EQ(BattleTaskCondition{}.schedule, 0);
}

}  // namespace
}  // namespace data::Table
