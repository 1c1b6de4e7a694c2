/*
 * Computes endless mode's growth, spawn times and weather draws from values the caller passes in,
 * holding no state of its own. The growth functions turn elapsed time or a stage count into a
 * number of whole steps and hand it to one helper, which changes the given monster row in place.
 * Callers must therefore pass a fresh copy, since growing the same one twice would add the growth
 * up. The weather functions are the only ones that use random numbers.
 */
#include "battle/level/endless_growth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace battle::endless {

namespace {

constexpr std::size_t kQueueLength = 6;

// The four grown stats: hit points and damage by fractions, speed up to a cap,
// the attack gap down to a floor.
void Grow(data::Table::MonsterDefine& copy, float s, float hp, float damage, float speedAdd, float speedCap,
          float cdRemove, float cdFloor) {
  // Growth is linear, not compound: with a fraction of 0.2, three steps give 1.6 times the row's
  // hit points.
  copy.hp *= 1 + s * hp;
  copy.damage *= 1 + s * damage;
  copy.speed = std::min(copy.speed + s * speedAdd, speedCap);
  copy.damageCd = std::max(copy.damageCd - s * cdRemove, cdFloor);
}

// A missing entry reads as 0, which means no change for an amount but a limit of 0 for a cap or
// floor.
float At(const std::vector<float>& list, std::size_t i) { return i < list.size() ? list[i] : 0.0f; }

}  // namespace

void GrowOrdinary(data::Table::MonsterDefine& copy, const data::Table::endlessPatternDefine& row, float passTime) {
  float s = std::floor(passTime / row.increaseTime);
  Grow(copy, s, row.hpGrow, row.damageGrow, At(row.speedGrow, 0), At(row.speedGrow, 1), At(row.cdGrow, 0),
       At(row.cdGrow, 1));
}

void GrowBoss(data::Table::MonsterDefine& copy, const data::Table::endlessPatternDefine& row, int32_t bossStage) {
  auto s = static_cast<float>(bossStage / row.bossGrowTime);
  Grow(copy, s, row.hpGrowBoss, row.damageGrowBoss, At(row.speedGrowBoss, 0), At(row.speedGrowBoss, 1),
       At(row.cdGrowBoss, 0), At(row.cdGrowBoss, 1));
}

void GrowSpecial(data::Table::MonsterDefine& copy, const data::Table::endlessPatternDefine& row,
                 int32_t specialStage, int32_t kind) {
  // The hundreds digit selects both the list and the step length: kind 203 gives 2, so specialTwo
  // and specialGrowTime[1]. A group without a step length leaves the copy as it is.
  int32_t g = kind / 100;
  if (g < 1 || g > 3 || static_cast<std::size_t>(g) > row.specialGrowTime.size()) return;
  const std::vector<float>& list = g == 1 ? row.specialOne : g == 2 ? row.specialTwo : row.specialThree;
  auto s = static_cast<float>(specialStage / row.specialGrowTime[static_cast<std::size_t>(g - 1)]);
  Grow(copy, s, At(list, 0), At(list, 1), At(list, 2), At(list, 3), At(list, 4), At(list, 5));
}

float BossGap(const data::Table::endlessPatternDefine& row, int32_t bossStage) {
  // With basics 100, reduction 10 and minimum 30, stage 1 gives 90, and stage 7 and later give 30.
  return std::max(row.bossBasics - row.bossReduceTime * static_cast<float>(bossStage), row.bossMin);
}

float SpecialTimeOf(const data::Table::endlessPatternDefine& row, int32_t specialStage) {
  const auto n = static_cast<int64_t>(row.specialTime.size());
  if (n == 0) return 0;
  // Widened to 64 bits so that the product with the cycle below cannot overflow 32 bits.
  const int64_t k = specialStage;
  const int64_t cycle = row.specialTime.back();
  return static_cast<float>(row.specialTime[static_cast<std::size_t>(k % n)] + (cycle * k) / n);
}

int32_t WeightedWeathers(const std::vector<int32_t>& weights) {
  return static_cast<int32_t>(std::count_if(weights.begin(), weights.end(), [](int32_t w) { return w > 0; }));
}

int32_t DrawWeather(const std::vector<int32_t>& weights) {
  int64_t total = 0;
  // Negative weights count as 0 here and in the walk below; both must agree or the draw would run
  // past the end.
  for (int32_t w : weights) total += std::max(w, 0);
  if (total <= 0) return -1;
  // For weights {2, 0, 3} the total is 5: a draw of 0 or 1 picks index 0, and 2 to 4 pick index 2.
  // A weight of 0 leaves r unchanged, so its index is never picked.
  auto r = static_cast<int64_t>(engine::Random::Range(0, static_cast<int>(std::min<int64_t>(total, INT32_MAX))));
  for (std::size_t i = 0; i < weights.size(); ++i) {
    r -= std::max(weights[i], 0);
    if (r < 0) return static_cast<int32_t>(i);
  }
  return -1;
}

void RefillWeather(std::vector<int32_t>& queue, const std::vector<int32_t>& weights) {
  // With one weather to draw the no-repeat rule could never be met.
  if (WeightedWeathers(weights) < 2) return;
  // A rejected draw adds nothing and is tried again; with two or more weathers to draw, a
  // different one can always turn up.
  while (queue.size() < kQueueLength) {
    int32_t pick = DrawWeather(weights);
    if (queue.empty() || pick != queue.back()) queue.push_back(pick);
  }
}

}  // namespace battle::endless
