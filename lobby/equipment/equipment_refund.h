#pragma once
// What decomposing gear gives back: the kind's decompose items plus a share of
// what every lower level cost, each share worked out in single precision and
// rounded up (0.3 for one piece from its details, 0.6 for the backpack's bulk
// decompose).
#include <cstdint>
#include <vector>

#include "data/tables/structures.h"

namespace lobby {

constexpr float kSingleDecomposeShare = 0.3f;
constexpr float kBulkDecomposeShare = 0.6f;

// The share of a count: float(count) * share, rounded up.
int64_t DecomposeShare(int64_t count, float share);
// The refund of one piece of that EquipmentLevel id; empty (logged) without its rows.
std::vector<data::Table::Item> DecomposeRefund(int32_t equipmentLevelId, float share);
// After a decompose: grants the refund, counts one decomposition task and shows the
// refund in the reward popup.
void GrantDecomposeRefund(const std::vector<data::Table::Item>& refund);
// Adds the items to the list: an item whose id is there grows it, others are appended.
void MergeItems(std::vector<data::Table::Item>& into, const std::vector<data::Table::Item>& items);

}  // namespace lobby
