// Loading the design-table file, beside a plain read and copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/tables/config.h"
#include "data/tables/table_writer.h"
#include "engine/resources/resources.h"

namespace {

using data::Table::Config;

// The lambda runs on the first call alone, and the reference stays good until the program ends.
// That first call happens while a benchmark's arguments are evaluated, before its loop starts, so
// the load is not timed. A failed load leaves an empty vector, which Load reports.
const std::vector<uint8_t>& SampleFile() {
  static const std::vector<uint8_t> bytes = [] {
    const auto raw = engine::Resources::LoadBytes("tabtoyData");
    if (!raw) return std::vector<uint8_t>{};
    return std::vector<uint8_t>(raw->begin(), raw->end());
  }();
  return bytes;
}

// 100 copies of every sample row, keys moved apart so the indexes stay unique.
const std::vector<uint8_t>& SyntheticFile() {
  // Building this is slow, and the library may call a benchmark function several times to settle
  // its iteration count; the static keeps the result between those calls.
  static const std::vector<uint8_t> bytes = [] {
    const auto sample = data::Table::ReadConfigFile(SampleFile());
    Config big;
    for (int k = 0; k < 100; ++k) {
      // A new clone for each pass, because the keys are shifted in place: on a shared copy the
      // shifts of passes 1 and 2 would add up to 30000000.
      const auto copy = data::Table::Copy::Clone(*sample);
      copy->ForEachTable([&](auto& list) {
        using Row = typename std::decay_t<decltype(list)>::value_type;
        using Traits = data::Table::TableTraits<Row>;
        for (Row& row : list) {
          // Rows of tables without a key are repeated unchanged.
          if constexpr (Traits::keyed) {
            auto& key = row.*Traits::keyMember;
            if constexpr (std::is_same_v<typename Traits::Key, std::string>) {
              key += "#" + std::to_string(k);
            } else {
              // Key 101 becomes 20000101 in pass 2. The largest shift, 99 * 10000000 = 990000000,
              // still fits in 32 bits.
              key += k * 10000000;
            }
          }
        }
      });
      big.ForEachTable([&](auto& list) {
        using Row = typename std::decay_t<decltype(list)>::value_type;
        // The tables have different row types, so every target table walks all tables of the copy
        // and the compile-time test lets through the one with its own row type. This pairing
        // relies on no two tables sharing a row type.
        copy->ForEachTable([&](const auto& from) {
          if constexpr (std::is_same_v<typename std::decay_t<decltype(from)>::value_type, Row>) {
            list.insert(list.end(), from.begin(), from.end());
          }
        });
      });
    }
    return data::Table::WriteConfigFile(big);
  }();
  return bytes;
}

void Load(benchmark::State& state, const std::vector<uint8_t>& file) {
  if (file.empty()) {
    state.SkipWithError("tabtoyData not found beside the program");
    return;
  }
  for (auto _ : state) {
    auto config = data::Table::ReadConfigFile(file);
    benchmark::DoNotOptimize(config.get());
    state.PauseTiming();  // freeing the tables is not part of loading them
    config.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void Copy(benchmark::State& state, const std::vector<uint8_t>& file) {
  for (auto _ : state) {
    std::vector<uint8_t> copy(file.size());
    // The timed part also holds the buffer's allocation, its zero fill and its release, not the
    // memcpy alone.
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

// Reading the file from disk (the page cache, after the first run) into memory.
void ReadFile(benchmark::State& state) {
  const std::string path = engine::Resources::root() + "/tabtoyData.bytes";
  size_t size = 0;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The size is known once the file has been read, so the last pass leaves it for the byte count
    // below.
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_TableLoadSample(benchmark::State& state) { Load(state, SampleFile()); }
void BM_TableLoadSynthetic100x(benchmark::State& state) { Load(state, SyntheticFile()); }
void BM_RawCopySample(benchmark::State& state) { Copy(state, SampleFile()); }
void BM_RawCopySynthetic100x(benchmark::State& state) { Copy(state, SyntheticFile()); }
void BM_RawReadFileSample(benchmark::State& state) { ReadFile(state); }

BENCHMARK(BM_TableLoadSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawCopySample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawReadFileSample)->Unit(benchmark::kMicrosecond);
// The synthetic file is built when one of these two runs, so a filter that leaves both out also
// spares that work.
BENCHMARK(BM_TableLoadSynthetic100x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCopySynthetic100x)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
