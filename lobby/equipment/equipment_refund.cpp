/*
 * Turns a piece of gear into the items its decomposition gives back, then hands them out.
 * DecomposeRefund builds the list from the config tables without touching the save, and
 * GrantDecomposeRefund adds such a list to the backpack and shows it. MergeItems can join several
 * lists into one before that single grant.
 */
#include "lobby/equipment/equipment_refund.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "lobby/lobby_bar/open_page.h"
#include "ui/reward/get_reward_pop.h"

namespace lobby {

using data::Table::Item;

int64_t DecomposeShare(int64_t count, float share) {
  // Kept in single precision on purpose: 100 * 0.6f is a little above 60, so 61.
  const float part = static_cast<float>(count) * share;
  return static_cast<int64_t>(std::ceil(part));
}

std::vector<Item> DecomposeRefund(int32_t equipmentLevelId, float share) {
  std::vector<Item> list;
  const auto& config = data::ConfigHandle::Config();
  const auto* row = config ? config->FindEquipmentLevelByid(equipmentLevelId) : nullptr;
  const auto* kind = row ? config->FindEquipmentByid(row->kind) : nullptr;
  if (!kind) {
    engine::Debug::LogError("no equipment rows for the piece " + std::to_string(equipmentLevelId) + "; nothing refunded");
    return list;
  }
  list = kind->decompose;
  // Steps down one id at a time from the row below the piece's own and ends at the first id
  // without a row, so the lower levels must have consecutive ids.
  for (const auto* r = config->FindEquipmentLevelByid(row->id - 1); r; r = config->FindEquipmentLevelByid(r->id - 1)) {
    for (const Item& c : r->consume) {
      auto it = std::find_if(list.begin(), list.end(), [&](const Item& i) { return i.id == c.id; });
      if (it != list.end()) {
        // Each row's share is rounded up by itself: two levels costing 5 each at 0.3 add 2 + 2 =
        // 4, not 3.
        it->num += DecomposeShare(c.num, share);
      } else {
        list.push_back(c);
      }
    }
  }
  return list;
}

void GrantDecomposeRefund(const std::vector<Item>& refund) {
  for (const Item& item : refund) {
    data::ItemInfo info;
    info.id = item.id;
    info.num = item.num;
    data::BackpackHandle::AddItemByType(item.type, info);
  }
  // Counts one task per call, however many pieces the refund covers.
  data::PassHandle::SetTaskSchedule(data::Table::BattleTaskConditionType::装备分解, 1, 0, 0, 0);
  if (auto* reward = OpenPage<ui::GetRewardPopRef>(framework::UIType::获得奖励弹窗)) {
    reward->SetData(refund, nullptr, false, false);
  }
}

// Matches by id alone. An id repeated within items also ends up as one entry, because the first
// one appended is found by the next.
void MergeItems(std::vector<Item>& into, const std::vector<Item>& items) {
  for (const Item& item : items) {
    auto it = std::find_if(into.begin(), into.end(), [&](const Item& i) { return i.id == item.id; });
    if (it != into.end()) {
      it->num += item.num;
    } else {
      into.push_back(item);
    }
  }
}

}  // namespace lobby
