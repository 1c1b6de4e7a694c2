// Handing a pooled object out and taking it back.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/templates/template.h"
#include "framework/core/ui_behaviour.h"
#include "framework/pool/object_pool.h"

namespace bench_pool {
struct Shot : framework::UIBehaviour {};
// The template below names its component type as the string "Shot", so the type is registered
// under that name.
VESK_REGISTER_TYPE(Shot, framework::UIBehaviour);
}  // namespace bench_pool

namespace {

void BM_PoolPopPush(benchmark::State& state) {
  engine::EngineConfig cfg;
  cfg.clock = std::make_shared<engine::ManualClock>();
  engine::Engine e(cfg);
  auto t = engine::Template::Parse("Shot", R"({"name": "Shot", "components": [{"type": "Shot"}],
                                              "children": [{"name": "Body"}, {"name": "Trail"}]})");
  // The pool table is static and outlives this function's engine. It is cleared here to start
  // empty, and again at the end while the engine still exists.
  framework::ObjectPool::defaultObj.clear();
  framework::ObjectPool::CreatePool("Shot", t.get(), 1);
  for (auto _ : state) {
    engine::GameObject* g = framework::ObjectPool::Pop("Shot");
    // Returning the object before the next Pop means no more than one is ever out.
    framework::ObjectPool::Push(g);
  }
  framework::ObjectPool::defaultObj.clear();
}
BENCHMARK(BM_PoolPopPush)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
