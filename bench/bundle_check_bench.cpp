// The MD5 pass of the bundle check over 200 MB of bundle files, beside the system's
// md5sum on the same files, and the frame loop's longest frame while the pass runs
// as its pool task.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/crypto/crypto.h"
#include "framework/bundle/assets_bundle_async_check.h"
#include "framework/bundle/assets_bundle_check.h"
#include "framework/core/kernel.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 50;
constexpr std::size_t kFileBytes = 4u << 20;  // 50 x 4 MiB = 200 MiB
constexpr int64_t kTotalBytes = static_cast<int64_t>(kFiles) * static_cast<int64_t>(kFileBytes);

// The bundle folder, made once per run and removed at exit.
struct Bundles {
  fs::path root;
  framework::AssetsBundleDownloadInfo list;
  std::string md5sumCommand;

  Bundles() {
    engine::Debug::SetConsoleOutput(false);
    root = fs::temp_directory_path() / ("vesk-md5-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::mt19937_64 rng(7);
    std::string bytes(kFileBytes, '\0');
    md5sumCommand = "md5sum";
    for (int i = 0; i < kFiles; ++i) {
      for (std::size_t k = 0; k + 8 <= bytes.size(); k += 8) {
        uint64_t v = rng();
        std::memcpy(&bytes[k], &v, 8);
      }
      const std::string url = "b" + std::to_string(i) + ".bundle";
      std::ofstream(root / url, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // Every hash matches, so the pass reads every byte and queues nothing.
      list.android.push_back({url, url, engine::crypto::Md5Hex(bytes, false), static_cast<int64_t>(bytes.size())});
      md5sumCommand += " '" + (root / url).string() + "'";
    }
    md5sumCommand += " > /dev/null";
  }
  ~Bundles() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Bundles& Data() {
  static Bundles data;
  return data;
}

void BM_CheckIntegrity200MB(benchmark::State& state) {
  Bundles& d = Data();
  for (auto _ : state) {
    framework::BundleQueue q = framework::AssetsBundleCheck::CheckIntegrity(d.root.string(), d.list, nullptr);
    if (!q.empty()) state.SkipWithError("a good bundle was queued");
    benchmark::DoNotOptimize(q);
  }
  state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_CheckIntegrity200MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Md5sum200MB(benchmark::State& state) {
  Bundles& d = Data();
  for (auto _ : state) {
    if (std::system(d.md5sumCommand.c_str()) != 0) state.SkipWithError("md5sum failed");
  }
  state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_Md5sum200MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The pass as the loading page runs it: frames go on while the pool task hashes.
// Reports the longest frame and the number of frames the pass spanned.
void BM_FramesDuringThePass(benchmark::State& state) {
  Bundles& d = Data();
  double longest = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    engine::Engine eng;
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<framework::Kernel>();
    auto check = framework::Create<framework::AssetsBundleAsyncCheck>();
    auto result = check->CheckAsync(d.root.string(), d.list, nullptr);
    while (!result.IsCompleted()) {
      auto t0 = std::chrono::steady_clock::now();
      eng.Frame();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      ++frames;
    }
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(state.iterations() * kTotalBytes);
}
BENCHMARK(BM_FramesDuringThePass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
