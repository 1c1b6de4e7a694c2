// The background save queue: 10,000 saves of a 20 KB record, spread over the seven
// save files (writes per second that reach the disk) and as one burst of one file
// held behind a busy save thread (only the newest may reach the disk).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "engine/core/log.h"
#include "framework/save/file_helper.h"

namespace {
using Json = nlohmann::ordered_json;
constexpr int kSaves = 10000;

// A backpack-like record of about 20 KB.
Json MakeRecord(int version) {
  // Adds items until their JSON text reaches 20 * 1024 = 20480 bytes. The text is dumped again for
  // every item, which is slow but stays outside the timed loops. The version number is what tells
  // records apart.
  Json items = Json::array();
  while (items.dump().size() < 20 * 1024) {
    const int i = static_cast<int>(items.size());
    items.push_back(Json{{"id", 1000 + i}, {"uuid", 7000000000LL + i}, {"num", i * 3},
                         {"entries", Json::array({Json{{"id", 11}, {"isTs", false}}, Json{{"id", 12}, {"isTs", true}}})},
                         {"TrainingNum", 0}, {"suo", false}});
  }
  return Json{{"version", version}, {"backpacks", Json{{"Material", items}}}};
}

struct Folder {
  Folder() {
    engine::Debug::SetConsoleOutput(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "vesk-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the path is copied only after it
    // succeeds. Without a folder there is nothing to measure, and the program aborts.
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    path = tmpl;
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

void BM_SavesOverSevenFiles(benchmark::State& state) {
  Folder dir;
  const char* names[] = {"i", "t", "b", "r", "il", "s", "pa"};
  std::vector<Json> records;
  for (int v = 0; v < 7; ++v) records.push_back(MakeRecord(v));
  int64_t writes = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto& queue = framework::FileHelper::Queue();
    // The queue outlives a single iteration, so its counter is read before and after, and only the
    // difference is used.
    const int64_t before = queue.executedCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSaves; ++i) {
      // Seven records and seven names share the same index, so each file gets the same record
      // every time: saves 0, 7 and 14 all go to the first file.
      framework::FileHelper::SaveAsync(records[i % 7], dir.path + "/" + names[i % 7] + ".dat");
    }
    // Waiting inside the timed span makes the seconds include the queued writes, not just the
    // calls that queued them.
    queue.WaitIdle();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    writes += queue.executedCount() - before;
  }
  // The queue is shut down before dir goes out of scope and deletes the folder it writes to.
  framework::FileHelper::Shutdown();
  // Already divided by the seconds measured above, so the counter carries no rate flag.
  state.counters["saves/s"] = benchmark::Counter(static_cast<double>(kSaves * state.iterations()) / seconds);
  state.counters["disk writes/s"] = benchmark::Counter(static_cast<double>(writes) / seconds);
  state.counters["disk writes per 10k saves"] = benchmark::Counter(static_cast<double>(writes) / state.iterations());
}
BENCHMARK(BM_SavesOverSevenFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BurstOfOneFileBehindBusyThread(benchmark::State& state) {
  Folder dir;
  const std::string path = dir.path + "/b.dat";
  std::vector<Json> records;
  for (int v = 0; v < 4; ++v) records.push_back(MakeRecord(v));
  int64_t writes = 0;
  for (auto _ : state) {
    auto& queue = framework::FileHelper::Queue();
    std::promise<void> started, release;
    auto startedDone = started.get_future();
    std::shared_future<void> released = release.get_future().share();
    // Occupies the save thread until release is set, so all 10,000 saves pile up behind it. The
    // promises are captured by reference, which works because WaitIdle returns before they leave
    // scope.
    queue.ExecuteAsync([&] {
      started.set_value();
      released.wait();
    });
    // Makes sure the latch is running, not merely queued, before the first save is added.
    startedDone.wait();
    const int64_t before = queue.executedCount();
    for (int i = 0; i < kSaves; ++i) {
      // A copy, so the shared records keep their contents while each save gets its own version
      // from 0 to 9999.
      Json record = records[i % 4];
      record["version"] = i;
      framework::FileHelper::SaveAsync(record, path);
    }
    release.set_value();
    queue.WaitIdle();
    // The latch finishes after the first reading and so is part of the difference. If a single
    // save was written, the count rises by 2 and 1 remains.
    writes += queue.executedCount() - before - 1;  // the latch itself
    const std::string text = framework::FileHelper::LoadText(path, false);
    // Reads the file back to check the order: whatever was skipped on the way, version 9999 must
    // be what is left on disk.
    if (Json::parse(text)["version"] != kSaves - 1) state.SkipWithError("an older save reached the disk last");
  }
  framework::FileHelper::Shutdown();
  state.counters["disk writes per burst"] = benchmark::Counter(static_cast<double>(writes) / state.iterations());
  state.counters["saves/s"] =
      benchmark::Counter(static_cast<double>(kSaves * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BurstOfOneFileBehindBusyThread)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
