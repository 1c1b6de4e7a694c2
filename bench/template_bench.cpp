// Copying a 50-node object template (with script fields and references inside it).
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/templates/serialized_field.h"
#include "engine/templates/template.h"

namespace bench_tpl {
// Gives the copied tree one field of each kind to carry over: an integer, a float and a reference
// to another object.
struct Part : engine::Script {
  int hp = 0;
  float speed = 0;
  engine::Ref<engine::GameObject> link;
};
// The names given here are the keys that Tree() uses under "fields"; renaming one side means
// renaming the other.
VESK_REGISTER_TYPE_WITH(Part, engine::Script, [](auto& b) {
  engine::SerializeField(b, "hp", &Part::hp);
  engine::SerializeField(b, "speed", &Part::speed);
  engine::SerializeField(b, "link", &Part::link);
});
}  // namespace bench_tpl

namespace {
using nlohmann::json;

// The root, 7 children and 6 grandchildren under each: 50 nodes.
json Tree() {
  json root = {{"name", "Root"}, {"children", json::array()}};
  for (int i = 0; i < 7; ++i) {
    // The outer braces of "components" make a list holding one object. All seven children, C0
    // included, link to the path "C0".
    json child = {{"name", "C" + std::to_string(i)},
                  {"transform", {{"position", {i, 0, 0}}}},
                  {"components", {{{"type", "Part"}, {"fields", {{"hp", i}, {"speed", 1.5}, {"link", {{"path", "C0"}}}}}}}},
                  {"children", json::array()}};
    // 7 * 6 = 42 bare grandchildren, with the 7 children and the root, make 50. The names G0 to G5
    // repeat under each child.
    for (int j = 0; j < 6; ++j) child["children"].push_back({{"name", "G" + std::to_string(j)}});
    root["children"].push_back(child);
  }
  return root;
}

// Times Instantiate(source) alone: each copy is destroyed outside the timing.
template <class Source>
void TimeInstantiate(benchmark::State& state, const Source& source) {
  for (auto _ : state) {
    engine::GameObject* g = engine::Instantiate(source);
    benchmark::DoNotOptimize(g);
    // Destroying the copy in every pass also keeps the number of live objects from growing with
    // the iteration count.
    state.PauseTiming();
    engine::Object::DestroyImmediate(g);
    state.ResumeTiming();
  }
}

void BM_InstantiateTemplate50(benchmark::State& state) {
  // Declared before the template, so the engine is destroyed after it.
  engine::Engine e(engine::EngineConfig{std::make_shared<engine::ManualClock>()});
  engine::Template t("Root", Tree());
  TimeInstantiate(state, t);
}
BENCHMARK(BM_InstantiateTemplate50)->Unit(benchmark::kNanosecond);

void BM_InstantiateLiveCopy50(benchmark::State& state) {
  engine::Engine e(engine::EngineConfig{std::make_shared<engine::ManualClock>()});
  engine::Template t("Root", Tree());
  // This one Instantiate runs before the loop; the timed calls then copy the live object instead
  // of the template.
  engine::GameObject* original = engine::Instantiate(t);
  TimeInstantiate(state, original);
}
BENCHMARK(BM_InstantiateLiveCopy50)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
