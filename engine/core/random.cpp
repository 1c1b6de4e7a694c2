/*
 * Feeds the game's random calls from one shared, replaceable source, seeded from the clock until
 * InitState or SetSource is called. A 64-bit seed is spread over four state words, which each draw
 * then advances.
 */
#include "engine/core/random.h"

#include <chrono>
#include <mutex>

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

struct Holder {
  std::mutex mutex;
  std::shared_ptr<RandomSource> source = std::make_shared<RandomSource>(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
};

Holder& H() {
  static Holder h;
  return h;
}

}  // namespace

void RandomSource::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero under the shifts and xors and yield nothing but zeros.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// xoshiro128**
uint32_t RandomSource::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

RandomSource& Random::Source() { return *H().source; }

void Random::SetSource(std::shared_ptr<RandomSource> source) {
  // A null source is ignored, so Source always has an object to return.
  if (source) H().source = std::move(source);
}

void Random::InitState(uint64_t seed) { Source().Seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because max - min can exceed an int. The draw stays below 1, so max is excluded:
  // for 2 to 5 the span is 3, and a draw of 0.99 gives 2 + 2 = 4.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Source().NextDouble() * static_cast<double>(span)));
}

float Random::Range(float min, float max) {
  // Dividing by the largest 32-bit value lets t reach exactly 1, which is why max itself can come
  // out here.
  float t = static_cast<float>(Source().NextU32() / 4294967295.0);
  return min + (max - min) * t;
}

float Random::value() { return static_cast<float>(Source().NextU32() / 4294967295.0); }

}  // namespace engine
