#pragma once
// Endless mode's rules as plain functions of the endless row: how a spawned enemy's
// copy grows, when the next boss and formation come, and the weather draw.
#include <cstdint>
#include <vector>

#include "data/tables/config.h"

namespace battle::endless {

// An ordinary enemy after ⌊passTime / increaseTime⌋ growth steps.
void GrowOrdinary(data::Table::MonsterDefine& copy, const data::Table::endlessPatternDefine& row, float passTime);
// An elite or boss after bossStage div bossGrowTime boss growth steps.
void GrowBoss(data::Table::MonsterDefine& copy, const data::Table::endlessPatternDefine& row, int32_t bossStage);
// A formation's row: kinds 1xx, 2xx and 3xx grow by specialOne, specialTwo and
// specialThree after specialStage div specialGrowTime[kind div 100 − 1] steps; other
// kinds do not grow.
void GrowSpecial(data::Table::MonsterDefine& copy, const data::Table::endlessPatternDefine& row,
                 int32_t specialStage, int32_t kind);

// The gap after the boss numbered bossStage (1 for the first gap).
float BossGap(const data::Table::endlessPatternDefine& row, int32_t bossStage);
// The time of formation number specialStage (0 for the first): an entry of the
// cycle plus the cycle's share, specialTime[k mod n] + (L × k) div n.
float SpecialTimeOf(const data::Table::endlessPatternDefine& row, int32_t specialStage);

// Weathers that can be drawn (weight above 0).
int32_t WeightedWeathers(const std::vector<int32_t>& weights);
// One weighted draw of a weather index; -1 with no weight at all.
int32_t DrawWeather(const std::vector<int32_t>& weights);
// Appends draws until the queue holds six, skipping a draw that repeats the last
// entry; adds nothing when fewer than two weathers can be drawn.
void RefillWeather(std::vector<int32_t>& queue, const std::vector<int32_t>& weights);

}  // namespace battle::endless
