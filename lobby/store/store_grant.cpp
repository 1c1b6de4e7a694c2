/*
 * Turns a bought Store row into what the player receives. Paid sorts the row: hero gifts, monthly
 * cards and the ad removal return early, while the other rows with items pass through GrantItem,
 * whose answers make up the list for the reward popup. HeroOf and Sellable answer from the row and
 * the unlocked heroes, so a page can ask them before a sale. The timed offers live in StoreHandle
 * as end times, which OfferEnd reads and Paid sets to 0. No price is taken here.
 */
#include "lobby/store/store_grant.h"

#include <algorithm>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"

namespace lobby {

namespace {

using data::Table::Item;
using data::Table::ItemType;
using data::Table::StoreDefine;
using data::Table::StoreType;

data::ItemInfo Info(int32_t id, int64_t num) {
  data::ItemInfo info;
  info.id = id;
  info.num = num;
  return info;
}

}  // namespace

std::optional<Item> StoreGrant::GrantItem(const Item& item) {
  if (item.type == ItemType::Material) {
    if (!data::BackpackHandle::AddItemByType(ItemType::Material, Info(item.id, item.num))) return std::nullopt;
    return item;
  }
  if (data::BackpackHandle::IsEquipmentType(item.type)) {
    // One new piece per unit, each with its own uuid and affixes.
    int64_t made = 0;
    // A count of 0 or less still makes one piece. The loop stops at the first piece that cannot be
    // made.
    for (int64_t n = 0; n < std::max<int64_t>(item.num, 1); ++n) {
      if (!data::BackpackHandle::AddNewEquipment(item.id)) break;
      ++made;
    }
    if (made == 0) {
      engine::Debug::LogError("no equipment rows for the reward " + std::to_string(item.id));
      return std::nullopt;
    }
    // Lists the number really made: a reward of 3 that stopped after 2 is listed as 2.
    return Item{item.type, item.id, made};
  }
  if (item.type == ItemType::Special) {
    const auto& config = data::ConfigHandle::Config();
    if (!config || !config->FindRoleByid(item.id)) {
      engine::Debug::LogError("no hero " + std::to_string(item.id) + " for a hero reward");
      return std::nullopt;
    }
    // A hero not yet owned is unlocked and nothing is listed. Only an owned one goes on to the
    // fragments.
    if (!data::RoleHandle::GetUnlocked(item.id)) {
      data::RoleHandle::UnlockRole(item.id);
      return std::nullopt;
    }
    // Fragment ids follow from the hero's id: hero 3 gives 3 * 100 + 1 = 301.
    const int32_t fragments = item.id * 100 + 1;
    data::BackpackHandle::AddItemByType(ItemType::Material, Info(fragments, kOwnedHeroFragments));
    return Item{ItemType::Material, fragments, kOwnedHeroFragments};
  }
  engine::Debug::LogError("a reward of item type " + std::to_string(static_cast<int>(item.type)) + " grants nothing");
  return std::nullopt;
}

bool StoreGrant::IsHeroGift(const StoreDefine& row) {
  return row.type == StoreType::HeroGift || row.type == StoreType::HeroGift2;
}

int32_t StoreGrant::HeroOf(const StoreDefine& row) {
  if (!IsHeroGift(row) || row.item.empty()) return 0;
  const auto& config = data::ConfigHandle::Config();
  const int32_t hero = row.item.front().id;
  return config && config->FindRoleByid(hero) ? hero : 0;
}

bool StoreGrant::Sellable(const StoreDefine& row) {
  if (IsHeroGift(row)) {
    const int32_t hero = HeroOf(row);
    // Paid does not ask whether the hero is owned, so an owned hero has to be turned down here,
    // before the sale.
    return hero != 0 && !data::RoleHandle::GetUnlocked(hero);
  }
  return row.type != StoreType::Pass;
}

// The hero of the first death goes before that of the first endless run. Hero 3 gives row 3 * 100
// + 10001 = 10301; with neither recorded the answer is 10001.
int32_t StoreGrant::OfferOneRow() {
  int32_t hero = data::StoreHandle::GetFirstDeathRole();
  if (hero == 0) hero = data::StoreHandle::GetFirstEndlessRole();
  return hero * 100 + 10001;
}

int64_t StoreGrant::OfferEnd(StoreType kind) {
  switch (kind) {
    case StoreType::HeroFragmentGift:
      return data::StoreHandle::GetGift1EndTime();
    case StoreType::BoxGift:
      return data::StoreHandle::GetGift4EndTime();
    case StoreType::GoldGift:
      return data::StoreHandle::GetGift3EndTime();
    case StoreType::HeroGift2:
      return data::StoreHandle::GetGift5EndTime();
    default:
      return 0;
  }
}

StoreGrant::Result StoreGrant::Paid(const StoreDefine& row) {
  Result result;
  if (IsHeroGift(row)) {
    result.hero = HeroOf(row);
    // Returns with granted still false and before any offer is touched.
    if (result.hero == 0) {
      engine::Debug::LogError("the hero gift " + std::to_string(row.id) + " names no hero");
      return result;
    }
    data::RoleHandle::UnlockRole(result.hero);
    // HeroGift records its sale in gift 2's type, and ArmBoxGift needs that type to be non-zero.
    // HeroGift2 is a timed offer, so its end time is cleared instead.
    if (row.type == StoreType::HeroGift) {
      data::StoreHandle::SetGift2Type(2);
    } else {
      data::StoreHandle::SetGift5EndTime(0);
    }
    result.granted = true;
    return result;
  }
  switch (row.type) {
    case StoreType::YueKa1:
    case StoreType::YueKa2:
      data::StoreHandle::AddYueKaNum(row.type, 30);
      result.granted = true;
      return result;
    case StoreType::AD:
      data::StoreHandle::SetCloseAd(true);
      result.granted = true;
      return result;
    case StoreType::Pass:
      engine::Debug::LogError("the premium pass grants nothing");
      return result;
    default:
      break;
  }
  // An empty row gives a count of 0, so granted stays false.
  const size_t count = row.type == StoreType::Diamond ? std::min<size_t>(row.item.size(), 1) : row.item.size();
  for (size_t i = 0; i < count; ++i) {
    if (std::optional<Item> shown = GrantItem(row.item[i])) result.shown.push_back(*shown);
    result.granted = true;
  }
  // A bought offer ends.
  if (row.type == StoreType::GoldGift) data::StoreHandle::SetGift3EndTime(0);
  if (row.type == StoreType::BoxGift) data::StoreHandle::SetGift4EndTime(0);
  // Ends offer 1 only when this row is the one it sells now. With hero 3 as the offer's hero,
  // buying row 10301 ends it, while another hero's fragment pack leaves it running.
  if (row.type == StoreType::HeroFragmentGift && data::StoreHandle::GetGift1EndTime() != 0 && row.id == OfferOneRow()) {
    data::StoreHandle::SetGift1EndTime(0);
  }
  return result;
}

}  // namespace lobby
