#pragma once
// A save store with a small set of gear, affix, hero and talent rows.
#include "tests/data/store/store_fixture.h"

namespace vesk_test {

class GearTest : public StoreTest {
 protected:
  using ItemType = data::Table::ItemType;

  static data::Table::EntryAttribute Effect(int type, float p1, float p2 = 0, float p3 = 0, float p4 = 0, float p5 = 0) {
    return {static_cast<data::Table::EntryType>(type), p1, p2, p3, p4, p5};
  }

  GearTest() {
    using namespace data::Table;
    // Kind 10: a blue weapon with two fixed affixes and room for two drawn ones.
    tables_->Equipment = {
        {.id = 10, .type = ItemType::Weapon, .quality = Quality::Blue, .maxNumber = 4, .mast = {900, 901}, .limit = {1, 2, 3}},
        {.id = 20, .type = ItemType::Ring, .quality = Quality::White, .maxNumber = 1, .limit = {1}},
    };
    tables_->EquipmentLevel = {
        {.kind = 10, .id = 1001, .hp = 50, .atk = 5},
        {.kind = 10, .id = 1002, .hp = 60, .atk = 6},
        {.kind = 20, .id = 2001, .hp = 1, .atk = 0},
    };
    tables_->Entry = {
        {.type = 9, .id = 900, .level = 2, .attribute = {Effect(0, 7)}, .weight = 1, .scene = {1}},
        {.type = 9, .id = 901, .level = 0, .attribute = {Effect(0, 3)}, .weight = 1, .scene = {1}},
        {.type = 1, .id = 1, .level = 2, .weight = 10, .scene = {1}},
        {.type = 1, .id = 2, .level = 1, .weight = 10, .scene = {2}},
        {.type = 2, .id = 3, .level = 0, .weight = 5, .scene = {3}},
        {.type = 3, .id = 4, .level = 0, .weight = 5, .scene = {5}},  // gold gear only
    };
  }
};

}  // namespace vesk_test
