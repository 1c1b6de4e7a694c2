#pragma once
// Currency prices: a price `Item` paid from the backpack. The count is tested first;
// a short price shows the shortage toast of its item and takes nothing.
#include "data/tables/structures.h"

namespace lobby {

class CurrencyPrice {
 public:
  // True once the price is taken; false, with the shortage toast, when it is short.
  static bool Pay(const data::Table::Item& price);
};

}  // namespace lobby
