#pragma once
// The battle's reward level: the bonus balls show it during the battle and the
// results panel grants by it, so both take it from here.
#include <cstdint>
#include <vector>

#include "data/tables/config.h"

namespace battle {

// A level's reward tier before the +1 and the cap: the last index of `threshold`
// strictly below the kills (-1 for none), plus elites div 2 and bosses × 2.
int32_t RewardTier(const data::Table::LevelDefine& level, int32_t kills, int32_t elites, int32_t bosses);

// The reward level of a level: tier + 1, capped at the number of reward levels − 1,
// never below 0 (an empty `rewardLevel` gives 0).
int32_t LevelRewardLevel(const data::Table::LevelDefine& level, int32_t kills, int32_t elites, int32_t bosses);

// The reward level of an endless run after `passTime` seconds. The time is walked
// through `rewardTime` in order: each span the remaining time exceeds is taken off
// and gives span div `rewardInterval[0]` levels; what remains gives
// remaining div `rewardInterval[1]` levels. Rows are checked at load to hold two
// intervals above 0; a row without them gives 0.
int32_t EndlessRewardLevel(const data::Table::endlessPatternDefine& endless, float passTime);

// The reward level of the running battle's counters; 0 without either row.
int32_t RewardLevel(const data::Table::LevelDefine* level, const data::Table::endlessPatternDefine* endless,
                    int32_t kills, int32_t elites, int32_t bosses, float passTime);

// The balls that picture a reward level, in chain order: its base-4 digits from
// 256 down to 1, each digit as that many balls of its size (4 for 256 ... 0 for 1).
std::vector<int32_t> BallSizes(int32_t level);

}  // namespace battle
