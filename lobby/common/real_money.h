#pragma once
// Real-money prices: a price `Item`'s amount is in cents. Screens show it as "$" and
// the amount / 100 with at most two decimals, and hand the same amount written
// "0.##" to the platform's purchase, with the Store row id as the product id and the
// row's `txet` as its name. Whatever the machine's locale, the point is a point.
#include <cstdint>
#include <functional>
#include <string>

#include "data/tables/lobby_rows.h"

namespace lobby {

class RealMoney {
 public:
  // 499 -> "$4.99", 500 -> "$5", 450 -> "$4.5".
  static std::string PriceText(int64_t cents);
  // 499 -> "4.99": the price argument of the purchase.
  static std::string PriceArgument(int64_t cents);
  // The purchase of one Store row behind the input blocker: code 1 runs `paid`, any
  // other code shows the toast "支付失败". The answer comes on the main thread.
  static void Buy(const data::Table::StoreDefine& row, std::function<void()> paid);
};

}  // namespace lobby
