// The Kernel's update pass over many logic objects with trivial update systems,
// beside a bare loop of virtual calls over objects of the same size.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/core/component.h"
#include "framework/core/kernel.h"

namespace {

struct Ticker : framework::WorkBehaviour {
  int64_t ticks = 0;
  virtual void Tick() { ++ticks; }  // the bare loop's call
};
class TickerUpdate : public framework::UpdateSystem<Ticker> {
 public:
  void Update(Ticker* self) override { ++self->ticks; }
};
KERNEL_SYSTEM(TickerUpdate);

struct Fixture {
  explicit Fixture(int64_t n) {
    engine::Debug::SetConsoleOutput(false);
    auto* canvas = engine::GameObject::Create("Canvas");
    kernel = canvas->AddComponent<framework::Kernel>();
    objs.reserve(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; ++i) objs.push_back(framework::Create<Ticker>());
    kernel->UpdatePass();  // the start drain
  }
  engine::Engine eng;
  framework::Kernel* kernel = nullptr;
  std::vector<std::shared_ptr<Ticker>> objs;
};

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KernelUpdatePass(benchmark::State& state) {
  Fixture f(state.range(0));
  for (auto _ : state) f.kernel->UpdatePass();
  Report(state);
}

// The same objects, walked by a plain loop of virtual calls.
void BM_BareVirtualLoop(benchmark::State& state) {
  Fixture f(state.range(0));
  std::vector<Ticker*> raw;
  for (auto& o : f.objs) raw.push_back(o.get());
  for (auto _ : state) {
    for (Ticker* o : raw) o->Tick();
    benchmark::ClobberMemory();
  }
  Report(state);
}

BENCHMARK(BM_KernelUpdatePass)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BareVirtualLoop)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
