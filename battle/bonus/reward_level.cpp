/*
 * Turns the battle's counters into a reward level, and a level into ball sizes. RewardLevel
 * prefers the level row, which goes by kills, and falls back to the endless row, which goes by
 * time. The functions keep no state, so equal counters give equal results wherever they are
 * called.
 */
#include "battle/bonus/reward_level.h"

#include <algorithm>
#include <cmath>

namespace battle {

int32_t RewardTier(const data::Table::LevelDefine& level, int32_t kills, int32_t elites, int32_t bosses) {
  int32_t t = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(level.threshold.size()); ++i) {
    if (level.threshold[i] < kills) t = i;
  }
  return t + elites / 2 + bosses * 2;
}

int32_t LevelRewardLevel(const data::Table::LevelDefine& level, int32_t kills, int32_t elites, int32_t bosses) {
  int32_t cap = static_cast<int32_t>(level.rewardLevel.size()) - 1;
  return std::max(0, std::min(RewardTier(level, kills, elites, bosses) + 1, cap));
}

int32_t EndlessRewardLevel(const data::Table::endlessPatternDefine& endless, float passTime) {
  const std::vector<int32_t>& interval = endless.rewardInterval;
  if (interval.size() < 2 || interval[0] <= 0 || interval[1] <= 0 || !(passTime > 0)) return 0;
  double remaining = passTime;
  int64_t level = 0;
  // With spans {60, 120}, intervals {30, 20} and 100 seconds, the first span gives 2 levels, the
  // remaining 40 do not exceed 120, and 40 / 20 adds 2: level 4.
  for (int32_t span : endless.rewardTime) {
    if (!(remaining > span)) break;
    remaining -= span;
    level += std::max(span, 0) / interval[0];
  }
  level += static_cast<int64_t>(std::floor(remaining / interval[1]));
  return static_cast<int32_t>(std::min<int64_t>(level, INT32_MAX));
}

int32_t RewardLevel(const data::Table::LevelDefine* level, const data::Table::endlessPatternDefine* endless,
                    int32_t kills, int32_t elites, int32_t bosses, float passTime) {
  if (level) return LevelRewardLevel(*level, kills, elites, bosses);
  if (endless) return EndlessRewardLevel(*endless, passTime);
  return 0;
}

std::vector<int32_t> BallSizes(int32_t level) {
  std::vector<int32_t> sizes;
  if (level <= 0) return sizes;
  // Level 27 is 16 + 2 × 4 + 3, giving sizes 2, 1, 1, 0, 0, 0.
  const int32_t counts[5] = {level / 256, (level % 256) / 64, (level % 64) / 16, (level % 16) / 4, level % 4};
  for (int32_t k = 0; k < 5; ++k) sizes.insert(sizes.end(), static_cast<std::size_t>(counts[k]), 4 - k);
  return sizes;
}

}  // namespace battle
