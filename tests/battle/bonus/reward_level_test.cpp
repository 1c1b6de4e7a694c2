// The reward level shared by the bonus balls and the results panel, and the balls
// that picture it.
#include "battle/bonus/reward_level.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battle::BallSizes;
using data::Table::endlessPatternDefine;
using data::Table::LevelDefine;

TEST(RewardLevel, BallsAreTheBase4DigitsLargestFirst) {
  struct Case {
    int32_t level;
    std::vector<int32_t> sizes;
  };
  const Case cases[] = {
      {0, {}},
      {-3, {}},
      {1, {0}},
      {5, {1, 0}},
      {6, {1, 0, 0}},
      {16, {2}},
      {300, {4, 2, 2, 1, 1, 1}},
      {1023, {4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(BallSizes(c.level), c.sizes) << c.level;
}

TEST(RewardLevel, ALevelCountsThresholdsElitesAndBossesUpToItsCap) {
  LevelDefine row;
  row.threshold = {0, 10, 30};
  row.rewardLevel = {1, 2, 3, 4, 5, 6};
  struct Case {
    int32_t kills, elites, bosses, tier, level;
  };
  const Case cases[] = {
      {0, 0, 0, -1, 0},  // no threshold below 0 kills
      {1, 0, 0, 0, 1},   // the first kill passes threshold 0
      {10, 0, 0, 0, 1},  // equal to a threshold does not reach it
      {11, 0, 0, 1, 2},  {31, 1, 0, 2, 3},  // one elite adds nothing
      {31, 2, 0, 3, 4},  {31, 0, 1, 4, 5},  {31, 3, 2, 7, 5},  // capped at 6 − 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(battle::RewardTier(row, c.kills, c.elites, c.bosses), c.tier) << c.kills << " " << c.elites;
    EXPECT_EQ(battle::LevelRewardLevel(row, c.kills, c.elites, c.bosses), c.level) << c.kills << " " << c.elites;
  }
  row.rewardLevel.clear();
  EXPECT_EQ(battle::LevelRewardLevel(row, 31, 3, 2), 0) << "no reward levels, no negative level";
}

TEST(RewardLevel, AnEndlessRunCountsItsTimeSpansThenTheRemainder) {
  endlessPatternDefine row;
  row.rewardTime = {60, 120};
  row.rewardInterval = {30, 45};
  struct Case {
    float seconds;
    int32_t level;
  };
  // A span the time exceeds gives a level each 30 s; the rest, also within a span
  // not yet exceeded, a level each 45 s.
  const Case cases[] = {{0, 0},   {59.9f, 1}, {60, 1},  {61, 2},      {150, 4},
                        {180, 4}, {181, 6},   {224, 6}, {225.5f, 7}, {600, 15}};
  for (const Case& c : cases) EXPECT_EQ(battle::EndlessRewardLevel(row, c.seconds), c.level) << c.seconds;
  EXPECT_EQ(battle::RewardLevel(nullptr, &row, 500, 9, 9, 600), 15) << "kills do not count in an endless run";
  EXPECT_EQ(battle::RewardLevel(nullptr, nullptr, 500, 9, 9, 600), 0);
}

}  // namespace
