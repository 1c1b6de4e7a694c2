#pragma once
// Which draw of a redrawn offer list (the daily goods, the endless shop) a page shows.
// A page keeps it with the place of an offer and hands both back to buy: an offer of
// a list that was redrawn since, or of a save that was replaced, is refused. Kept in
// memory only; nothing of it is saved.
#include <cstdint>

namespace data {

struct ListDraw {
  uint64_t save = 0;  // DataBase::Generation() of the save the list lives in
  uint64_t draw = 0;  // redraws of that kind of list in this run
  bool operator==(const ListDraw&) const = default;
};

}  // namespace data
