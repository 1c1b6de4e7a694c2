#pragma once
// The one random source of the game: seedable, replaceable in tests, the same
// sequence on every machine for a seed.
#include <cstdint>
#include <memory>

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Uniform in [0, 1).
  double NextDouble() { return (NextU32() >> 5) * (1.0 / 134217728.0); }

 private:
  uint32_t s_[4];
};

class Random {
 public:
  // Uniform integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  // Uniform float in [min, max].
  static float Range(float min, float max);
  // Uniform float in [0, 1].
  static float value();
  static void InitState(uint64_t seed);
  // The source in use (process-wide); tests install their own.
  static RandomSource& Source();
  static void SetSource(std::shared_ptr<RandomSource> source);
};

}  // namespace engine
