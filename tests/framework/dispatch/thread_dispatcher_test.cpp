#include "framework/dispatch/thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "framework/core/kernel.h"
#include "support/engine_fixture.h"

namespace {
using framework::ThreadDispatcher;

class ThreadDispatcherTest : public vesk_test::EngineTest {
 protected:
  void SetUp() override {
    canvas_ = engine::GameObject::Create("Canvas");
    canvas_->AddComponent<framework::Kernel>();
    Step();
  }
  int64_t Frame() { return eng().time().frameCount; }
  // Pushes an action that records the frame it runs in.
  void PushRecording(std::vector<int64_t>& into) {
    ThreadDispatcher::PushAction([this, &into] { into.push_back(Frame()); });
  }

  engine::GameObject* canvas_ = nullptr;
};

TEST_F(ThreadDispatcherTest, PushBeforeTheUpdateRunsNextFramePushAfterItRunsTheFrameAfter) {
  ThreadDispatcher::PushAction([] {});  // the first push makes the dispatcher, on the main thread
  Step(3);
  std::vector<int64_t> before, after;
  int64_t n = -1;
  const int early = eng().AddHook(engine::FramePhase::UpdateBegin, [&] {
    if (n < 0) {
      n = Frame();
      PushRecording(before);
    }
  });
  const int late = eng().AddHook(engine::FramePhase::LateUpdate, [&] {
    if (Frame() == n) PushRecording(after);
  });
  Step(4);
  eng().RemoveHook(early);
  eng().RemoveHook(late);
  EXPECT_EQ(before, (std::vector<int64_t>{n + 1}));
  EXPECT_EQ(after, (std::vector<int64_t>{n + 2}));
}

TEST_F(ThreadDispatcherTest, ActionPushedByAnActionRunsAtALaterUpdateAndEmptyActionsAreSkipped) {
  std::vector<int64_t> ran;
  ThreadDispatcher::PushAction(nullptr);
  ThreadDispatcher::PushAction([&] {
    ran.push_back(Frame());
    PushRecording(ran);
  });
  ThreadDispatcher::PushAction({});
  Step(5);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1], ran[0] + 1);
  EXPECT_EQ(log_.Count(engine::LogType::Exception), 0);
}

TEST_F(ThreadDispatcherTest, PushesFromManyThreadsRunOnceEachInTheirThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kPushes = 10000;
  std::vector<std::vector<int>> seen(kThreads);
  ThreadDispatcher::PushAction([] {});  // made on the main thread first
  std::atomic<int> finished{0};
  std::vector<std::thread> pushers;
  for (int t = 0; t < kThreads; ++t) {
    pushers.emplace_back([&, t] {
      for (int i = 0; i < kPushes; ++i) ThreadDispatcher::PushAction([&seen, t, i] { seen[t].push_back(i); });
      ++finished;
    });
  }
  while (finished.load() < kThreads) Step();
  for (auto& p : pushers) p.join();
  // The pushers may be done before the first pass; a new dispatcher's first update
  // comes one pass after it was made, then one swap and one run.
  Step(3);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPushes)) << "thread " << t;
    for (int i = 0; i < kPushes; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

TEST_F(ThreadDispatcherTest, ReplacingTheKernelDropsWaitingActions) {
  int ran = 0;
  ThreadDispatcher::PushAction([&] { ++ran; });
  engine::Object::DestroyImmediate(canvas_);
  canvas_ = engine::GameObject::Create("Canvas");
  canvas_->AddComponent<framework::Kernel>();
  Step(3);
  EXPECT_EQ(ran, 0);
  ThreadDispatcher::PushAction([&] { ++ran; });
  Step(3);  // a new dispatcher's first update comes one pass after it was made
  EXPECT_EQ(ran, 1);
}

TEST_F(ThreadDispatcherTest, WithoutAKernelTheActionIsDroppedWithAWarning) {
  engine::Object::DestroyImmediate(canvas_);
  ThreadDispatcher::PushAction([] {});
  EXPECT_TRUE(log_.Contains("no kernel"));
}

}  // namespace
