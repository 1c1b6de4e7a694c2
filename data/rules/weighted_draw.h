#pragma once
// The weighted draw of tasks and goods: r uniform in [0, total), the candidates
// walked in order subtracting their weights, the first that takes r below zero wins.
#include <cstdint>
#include <vector>

#include "engine/core/random.h"

namespace data {

// Index of the drawn candidate, or -1 when nothing is drawn (no candidates, a zero
// total). `weight(c)` reads a candidate's integer weight.
template <class T, class W>
int WeightedDraw(const std::vector<T>& candidates, int64_t total, W&& weight) {
  int64_t r = total > 0 ? engine::Random::Range(0, static_cast<int>(total)) : 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    r -= weight(candidates[i]);
    if (r < 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace data
