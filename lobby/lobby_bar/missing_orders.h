#pragma once
// Purchases that were paid but never delivered, as the platform facade reports them
// (a map from order key to order text "<Store id>|..."). Each order is granted the
// way a purchase of its Store row grants it, and its key is then kept in the
// preferences, so an order the platform reports again is not granted again. Main
// thread only.
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "data/tables/lobby_rows.h"

namespace lobby {

class MissingOrders {
 public:
  // Preference holding the delivered order keys (a JSON list of texts).
  static inline const std::string kDeliveredKey = "DeliveredOrders";

  // Delivers every order not delivered before; answers how many were delivered.
  static int Deal(const std::map<std::string, std::any>& orders);
  // The Store id before the first "|", read strictly as a 32-bit integer.
  static std::optional<int32_t> ParseStoreId(const std::string& value);
  // Grants the row as its purchase does; false for an id of no delivered kind.
  static bool Deliver(const data::Table::StoreDefine& row);

  static std::set<std::string> Delivered();

 private:
  static void SetDelivered(const std::set<std::string>& keys);
};

}  // namespace lobby
