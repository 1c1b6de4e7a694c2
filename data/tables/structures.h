#pragma once
// The three structures nested inside table rows. Plain values: a row owns its
// structures, so a copy of a row never shares them with the table.
#include <cstdint>

#include "data/tables/enums.h"

namespace data::Table {

// What and how many: prices, rewards, costs, drops, sign-in rewards.
struct Item {
  ItemType type = ItemType::None;
  int32_t id = 0;
  int64_t num = 0;
  bool operator==(const Item&) const = default;
};

// One attribute effect of a gear affix or a talent level.
struct EntryAttribute {
  EntryType type = EntryType::entry1;
  float params1 = 0;
  float params2 = 0;
  float params3 = 0;
  float params4 = 0;
  float params5 = 0;
  bool operator==(const EntryAttribute&) const = default;
};

// The condition of a battle-pass task.
struct BattleTaskCondition {
  BattleTaskConditionType type = BattleTaskConditionType::小怪击杀;
  int32_t schedule = 0;
  float params1 = 0;
  float params2 = 0;
  float params3 = 0;
  bool operator==(const BattleTaskCondition&) const = default;
};

}  // namespace data::Table
