/*
 * Checks when the per-frame callbacker runs the work handed to it: delayed calls, named callbacks,
 * actions queued from another thread, and schedules kept per component and name. The tests hand
 * work over, drive frames with Step() and compare call counts. Work tied to a component ends with
 * that component, and an exception in one callback must not hold back the rest.
 */
#include "platform/scheduler/per_frame_callbacker.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

class SchedulerTest : public vesk_test::EngineTest {
 protected:
  // Asked for on the test's own thread, before the queue test calls in from a second one.
  void SetUp() override { PerFrameCallbacker::Instance(); }
};

struct Holder : engine::Script {};

TEST_F(SchedulerTest, DelayedCallsWaitAPassCountTheirClockAndDieWithTheirHolder) {
  int zero = 0, game = 0, orphan = 0;
  PerFrameCallbacker::DelayCall(nullptr, 0, [&] { ++zero; }, false);
  // The last argument picks the clock: true counts game time, which a time scale of 0 stops.
  PerFrameCallbacker::DelayCall(nullptr, 0.05f, [&] { ++game; }, true);
  auto* holder = engine::GameObject::Create("h")->AddComponent<Holder>();
  PerFrameCallbacker::DelayCall(holder, 0.0f, [&] { ++orphan; }, false);
  // Destroyed before the first pass, so the holder is gone by the second, when its zero delay
  // would come due.
  engine::Object::Destroy(holder->gameObject());
  Step();
  EXPECT_EQ(zero, 0);  // never in the first pass
  Step();
  EXPECT_EQ(zero, 1);
  EXPECT_EQ(orphan, 0);
  engine::Time::SetTimeScale(0);
  Step(10);
  EXPECT_EQ(game, 0);  // game time stands still
  engine::Time::SetTimeScale(1);
  Step(4);
  EXPECT_EQ(game, 1);
}

TEST_F(SchedulerTest, NamedCallbacksRemoveThemselvesAndFollowTheirObserver) {
  int self = 0, watched = 0;
  PerFrameCallbacker::AddPerFrameCallback("self", [&] {
    ++self;
    PerFrameCallbacker::RemovePerFrameCallback("self", false);
  });
  auto* observer = engine::GameObject::Create("o")->AddComponent<Holder>();
  PerFrameCallbacker::AddPerFrameCallback("watched", [&] { ++watched; }, observer);
  // Must come before the first Step: "self" is still registered until its own first run removes
  // it.
  EXPECT_THROW(PerFrameCallbacker::AddPerFrameCallback("self", [] {}), std::invalid_argument);
  Step(3);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(watched, 3);
  engine::Object::Destroy(observer->gameObject());
  Step(3);
  EXPECT_EQ(watched, 4);  // ran in the frame the destroy was asked, then dropped
}

TEST_F(SchedulerTest, MainThreadQueueRunsInOrderSurvivesThrowsAndAllowsRequeue) {
  std::vector<int> order;
  std::thread other([&order] {
    PerFrameCallbacker::RunOnMainThread([&order] { order.push_back(1); });
    PerFrameCallbacker::RunOnMainThread([] { throw std::runtime_error("action failed"); });
    PerFrameCallbacker::RunOnMainThread([&order] {
      order.push_back(2);
      PerFrameCallbacker::RunOnMainThread([&order] { order.push_back(3); });  // no deadlock
    });
  });
  // Joined first, so the three actions are queued before the pass that drains them.
  other.join();
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log_.Contains("action failed"));
  // The action queued from inside the pass waited for this one.
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, AThrowingNamedCallbackDoesNotStarveTheQueue) {
  PerFrameCallbacker::AddPerFrameCallback("bad", [] { throw std::runtime_error("every frame"); });
  bool delivered = false;
  PerFrameCallbacker::RunOnMainThread([&] { delivered = true; });
  Step();
  EXPECT_TRUE(delivered);
  PerFrameCallbacker::RemovePerFrameCallback("bad", true);
}

TEST_F(SchedulerTest, SchedulesByComponentAndName) {
  auto* a = engine::GameObject::Create("a")->AddComponent<Holder>();
  auto* b = engine::GameObject::Create("b")->AddComponent<Holder>();
  int calls = 0;
  PerFrameCallbacker::Schedule(a, "once", [&](void*) {
    ++calls;
    return false;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(PerFrameCallbacker::IsScheduled(a, "once"));

  int first = 0, second = 0, other = 0;
  PerFrameCallbacker::Schedule(a, "tick", [&](void*) { return ++first < 100; });
  PerFrameCallbacker::Schedule(a, "tick", [&](void*) { return ++second < 100; });  // stops the first
  PerFrameCallbacker::Schedule(b, "tick", [&](void*) { return ++other < 100; });
  // Schedule already called each function once, so the live ones reach 1 + 3 = 4, while the
  // replaced one stays at 1.
  Step(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(other, 4);
  // The instance id in the key keeps "tick" on a and "tick" on b apart.
  EXPECT_EQ(PerFrameCallbacker::ScheduleKey(a, "tick"), std::to_string(a->GetInstanceID()) + "|tick");
  PerFrameCallbacker::UnscheduleAll(a);
  EXPECT_FALSE(PerFrameCallbacker::IsScheduled(a, "tick"));
  EXPECT_TRUE(PerFrameCallbacker::IsScheduled(b, "tick"));
  Step(2);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(other, 6);
}

}  // namespace
