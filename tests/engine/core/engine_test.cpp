/*
 * Steps the engine with chosen frame times and checks the order of its phases, the scaling of
 * time, delayed destruction and hooks. Scripts and hooks write into local lists or counters, which
 * the tests read after Step returns. The type registry and the random source are tested here too,
 * without the engine fixture.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/script.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class EngineLoopTest : public vesk_test::EngineTest {};

TEST_F(EngineLoopTest, PhasesRunInFrameOrder) {
  std::vector<std::string> order;
  struct S : Script {
    std::vector<std::string>* o;
    void FixedUpdate() override { o->push_back("FixedUpdate"); }
    void Update() override { o->push_back("Update"); }
    void LateUpdate() override { o->push_back("LateUpdate"); }
  };
  GameObject::Create("g")->AddComponent<S>()->o = &order;
  Step();  // Start runs; fixed steps only for started scripts
  order.clear();
  // The hooks are added with Render first, so the expected order cannot come from the order of
  // adding. Each name is captured by copy, because this list is gone by the time the hooks run.
  for (auto [phase, name] : std::vector<std::pair<FramePhase, std::string>>{
           {FramePhase::Render, "Render"},
           {FramePhase::Input, "Input"},
           {FramePhase::PostTimeUpdate, "PostTimeUpdate"},
           {FramePhase::FixedStep, "FixedStep"},
           {FramePhase::UpdateBegin, "UpdateBegin"},
           {FramePhase::LateUpdate, "LateHook"},
           {FramePhase::PostLateUpdate, "PostLateUpdate"},
           {FramePhase::EndOfFrame, "EndOfFrame"}}) {
    eng().AddHook(phase, [&order, name] { order.push_back(name); });
  }
  // The last argument puts this hook ahead of the Input hook added before it.
  eng().AddHook(FramePhase::Input, [&order] { order.push_back("InputFront"); }, true);
  Step(1, 0.02);
  EXPECT_EQ(order, (std::vector<std::string>{"InputFront", "Input", "PostTimeUpdate", "FixedUpdate", "FixedStep",
                                             "UpdateBegin", "Update", "LateUpdate", "LateHook", "PostLateUpdate",
                                             "EndOfFrame", "Render"}));
}

TEST_F(EngineLoopTest, TimeScalesAndFixedStepsFollowScaledTime) {
  int steps = 0;
  eng().AddHook(FramePhase::FixedStep, [&steps] { ++steps; });
  Step(6, 0.01);  // 0.06 s -> three 0.02 s steps
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
  Time::SetTimeScale(0);
  Step(10, 0.01);
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.01f);
  // Frames at time scale 0 still count: 6 + 10 = 16.
  EXPECT_EQ(Time::frameCount(), 16);
  Time::SetTimeScale(2);
  Step(1, 1.0);  // clamped to the maximum frame time before scaling
  // One second is cut to 1/3 and then doubled to 2/3. Scaling before the cut would give 1/3
  // instead.
  EXPECT_NEAR(Time::deltaTime(), 2.0f / 3.0f, 1e-5);
}

TEST_F(EngineLoopTest, DelayedDestroyWaitsForGameTime) {
  GameObject* g = GameObject::Create("g");
  Ref<GameObject> r(g);
  Object::Destroy(g, 0.5f);
  // 20 steps make 0.4 s, short of the 0.5 s delay; 6 more make 0.52 s.
  Step(20, 0.02);
  EXPECT_TRUE(r);
  Step(6, 0.02);
  EXPECT_FALSE(r);
}

TEST_F(EngineLoopTest, RemovedHookStopsRunning) {
  int n = 0;
  int id = eng().AddHook(FramePhase::UpdateBegin, [&n] { ++n; });
  Step();
  eng().RemoveHook(id);
  Step();
  EXPECT_EQ(n, 1);
}

struct RegBase : Tracked {
  virtual ~RegBase() = default;
};
struct RegDerived : RegBase {};
struct Tag {
  int value;
};
// The second argument names the registered base, void for none. The two tags carry different
// values so that the test can tell whose attribute it gets.
VESK_REGISTER_TYPE_WITH(RegBase, void, [](auto& b) { b.Attribute(Tag{1}); });
VESK_REGISTER_TYPE_WITH(RegDerived, RegBase, [](auto& b) { b.Attribute(Tag{2}); });

TEST(TypeRegistryTest, NamesBasesFactoriesAndInheritedAttributes) {
  Type d = TypeRegistry::FindByName("RegDerived");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d, TypeOf<RegDerived>());
  EXPECT_EQ(d->Base(), TypeOf<RegBase>());
  EXPECT_TRUE(d->IsSubclassOfOrSame(TypeOf<RegBase>()));
  EXPECT_FALSE(TypeOf<RegBase>()->IsSubclassOfOrSame(d));
  // The caller owns what CreateRaw returns, so it goes straight into a unique_ptr.
  std::unique_ptr<Tracked> made(d->CreateRaw());
  EXPECT_NE(dynamic_cast<RegDerived*>(made.get()), nullptr);
  EXPECT_EQ(TypeOfObject(*made), d);
  auto own = d->GetAttributes<Tag>(false);
  // With inherited attributes included, the type's own come first and its base's after them: 2,
  // then 1.
  auto all = d->GetAttributes<Tag>(true);
  ASSERT_EQ(own.size(), 1u);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->value, 2);
  EXPECT_EQ(all[1]->value, 1);
  EXPECT_EQ(TypeRegistry::FindByName("NoSuchClass"), nullptr);
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHold) {
  auto src = std::make_shared<RandomSource>(42);
  Random::SetSource(src);
  std::vector<int> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random::Range(-5, 5));
  // Seeding with 42 again must restart the sequence of the source built with 42.
  Random::InitState(42);
  for (int i = 0; i < 100; ++i) {
    int v = Random::Range(-5, 5);
    EXPECT_EQ(v, a[i]);
    EXPECT_GE(v, -5);
    EXPECT_LT(v, 5);
  }
  // An empty or reversed integer range gives its first argument.
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(3, 1), 3);
  for (int i = 0; i < 100; ++i) {
    // The float range may reach its upper end, unlike the integer one.
    float f = Random::Range(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
}

}  // namespace
