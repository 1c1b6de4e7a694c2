#pragma once
// What a bought Store row grants: one path for every purchase in the store, its
// gift popups and the review store, and for orders paid but never delivered, so a
// row grants the same however it was paid.
//   - a hero gift (HeroGift, HeroGift2): the hero of its first item, nothing else;
//   - a diamond good: its first item;
//   - a monthly card: thirty days; the ad removal: adverts off;
//   - any other row with items (the gift packs): every item, and a bought timed
//     offer ends.
// An item grants as a reward item does: a material into the backpack, an equipment
// item as new pieces with their uuids and drawn affixes, a hero as the hero, or 50
// of its fragments when the player owns it already. The end times of the timed
// offers are read here too. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "data/tables/structures.h"

namespace lobby {

class StoreGrant {
 public:
  static constexpr int32_t kHeroGift = 7777777;
  static constexpr int64_t kOwnedHeroFragments = 50;

  struct Result {
    bool granted = false;
    // What the reward popup lists (a hero unlocked is not listed: its icon flies).
    std::vector<data::Table::Item> shown;
    // The hero a hero gift unlocked, 0 for other rows.
    int32_t hero = 0;
  };

  // Grants one reward item; answers the item to list, none when nothing is listed.
  static std::optional<data::Table::Item> GrantItem(const data::Table::Item& item);
  // The hero a hero gift row sells; 0 for other rows and for a row whose first item
  // names no Role row.
  static int32_t HeroOf(const data::Table::StoreDefine& row);
  static bool IsHeroGift(const data::Table::StoreDefine& row);
  // False for a row whose purchase would grant nothing: a hero gift of a hero the
  // player owns, or of no hero at all, and the premium pass.
  static bool Sellable(const data::Table::StoreDefine& row);
  // Grants the row as its purchase does.
  static Result Paid(const data::Table::StoreDefine& row);
  // The fragment-gift row that offer 1 sells now.
  static int32_t OfferOneRow();
  // The end (Unix seconds) of the timed offer of a gift kind; 0 for a kind without
  // one and for an offer that is over.
  static int64_t OfferEnd(data::Table::StoreType kind);
};

}  // namespace lobby
