/*
 * Matches reported orders to Store rows and grants what each row sells. Deal reads the set of
 * settled keys once, then takes each new order through ParseStoreId, the Store lookup and Deliver,
 * where KindOf sorts the id into the branch that grants it. A step that fails passes over that
 * order alone and leaves its key unrecorded, so the same order is tried again when it is next
 * reported.
 */
#include "lobby/lobby_bar/missing_orders.h"

#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/device/player_prefs.h"
#include "lobby/store/store_grant.h"

namespace lobby {

namespace {

using data::Table::StoreDefine;
using data::Table::StoreType;

enum class Kind { None, Items, Hero, Card1, Card2, NoAds };

// Ids are matched by value, not by a column of the row, so a new Store product stays undeliverable
// until it is listed here. In the fragment range 10301 passes, since 10301 - 10101 = 200 divides
// by 100, while 10350 leaves 49 and ends as None.
Kind KindOf(int32_t id) {
  if ((id >= 101 && id <= 106) || id == 204 || id == 2003) return Kind::Items;
  // The hero-fragment gifts, hero * 100 + 10001.
  if (id >= 10101 && id <= 11301 && (id - 10101) % 100 == 0) return Kind::Items;
  if (id == 131313 || id == 999999 || id == StoreGrant::kHeroGift) return Kind::Hero;
  if (id == 2000001) return Kind::Card1;
  if (id == 2000002) return Kind::Card2;
  if (id == 9999999) return Kind::NoAds;
  return Kind::None;
}

// Points into the map's own value, so it holds only as long as the orders do. A value of another
// type, even a const char*, gives null and Deal skips the order.
const std::string* OrderText(const std::any& value) {
  if (const auto* s = std::any_cast<std::string>(&value)) return s;
  return nullptr;
}

}  // namespace

std::optional<int32_t> MissingOrders::ParseStoreId(const std::string& value) {
  std::string_view head(value);
  head = head.substr(0, head.find('|'));
  int32_t id = 0;
  auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), id);
  // from_chars stops quietly at the first character that is no digit, so the end must be compared
  // too: "101|x" gives 101, but "101x|" is refused, as is a number too large for 32 bits.
  if (ec != std::errc() || end != head.data() + head.size() || head.empty()) return std::nullopt;
  return id;
}

bool MissingOrders::Deliver(const StoreDefine& row) {
  switch (KindOf(row.id)) {
    case Kind::Items:
      return StoreGrant::Paid(row).granted;
    case Kind::Hero:
      if (StoreGrant::IsHeroGift(row)) return StoreGrant::Paid(row).granted;
      // The hero is taken from the first item, so a row without items is turned down before it is
      // indexed.
      if (row.item.empty()) return false;
      data::RoleHandle::UnlockRole(row.item[0].id);
      return true;
    case Kind::Card1:
      data::StoreHandle::AddYueKaNum(StoreType::YueKa1, 30);
      return true;
    case Kind::Card2:
      data::StoreHandle::AddYueKaNum(StoreType::YueKa2, 30);
      return true;
    case Kind::NoAds:
      data::StoreHandle::SetCloseAd(true);
      return true;
    case Kind::None:
      break;
  }
  return false;
}

int MissingOrders::Deal(const std::map<std::string, std::any>& orders) {
  const auto& config = data::ConfigHandle::Config();
  if (!config) return 0;
  std::set<std::string> delivered = Delivered();
  int count = 0;
  for (const auto& [key, value] : orders) {
    if (delivered.contains(key)) continue;
    const std::string* text = OrderText(value);
    if (!text) continue;
    std::optional<int32_t> id = ParseStoreId(*text);
    if (!id) continue;
    const StoreDefine* row = config->FindStoreByid(*id);
    if (!row || !Deliver(*row)) continue;
    engine::Debug::Log("补发订单:" + key + " 商品:" + std::to_string(*id));
    delivered.insert(key);
    // Kept at once, so an order is never granted twice, however the session ends.
    SetDelivered(delivered);
    ++count;
  }
  return count;
}

std::set<std::string> MissingOrders::Delivered() {
  std::set<std::string> keys;
  std::string text = engine::PlayerPrefs::GetString(kDeliveredKey, "");
  if (text.empty()) return keys;
  // With exceptions switched off, broken text comes back as a discarded value, which is no array
  // and so takes the error path below.
  nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) {
    engine::Debug::LogError("the delivered orders preference is unreadable: " + text);
    return keys;
  }
  for (const auto& k : list) {
    if (k.is_string()) keys.insert(k.get<std::string>());
  }
  return keys;
}

// Writes the whole set each time, as a sorted JSON list: keys b and a become ["a","b"].
void MissingOrders::SetDelivered(const std::set<std::string>& keys) {
  engine::PlayerPrefs::SetString(kDeliveredKey, nlohmann::json(keys).dump());
  engine::PlayerPrefs::Save();
}

}  // namespace lobby
