#include "framework/time/timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "framework/time/framework_fixture.h"
#include "framework/time/time.h"

using framework::Time;
using framework::Timer;
using framework::TimerType;

namespace {

class TimerTest : public vesk_test::FrameworkTest {
 protected:
  // The service updates from the frame after it is made.
  TimerTest() {
    host()->GetTimerBehaviour();
    Step(1);
  }
  struct Probe {
    std::vector<double> updates;
    int completes = 0;
  };
  int64_t AddProbe(Probe& p, float duration, TimerType type, float interval = 0, framework::OwnerHandle owner = {}) {
    return Timer::Add(
        duration, type, interval, [&p](double left) { p.updates.push_back(left); }, [&p] { ++p.completes; }, owner);
  }
};

// Seconds counted by each time base over one second of frames under a given game speed.
TEST_F(TimerTest, TimeBasesUnderPauseAndSpeed) {
  struct Row {
    const char* name;
    void (*setup)();
    TimerType type;
    bool completes;  // within one real second (plus a frame)
  };
  const std::vector<Row> rows = {
      {"scaled, running", [] {}, TimerType::Scaled, true},
      {"scaled, paused", [] { Time::Pause(); }, TimerType::Scaled, false},
      {"unscale-pause, paused", [] { Time::Pause(); }, TimerType::UnscalePause, false},
      {"unscaled game time, paused", [] { Time::Pause(); }, TimerType::UnscaledGametime, true},
      {"wall clock, paused", [] { Time::Pause(); }, TimerType::UnscaledRealtime, true},
      {"unscale-pause, speed 2", [] { Time::SetTimeScale(2); }, TimerType::UnscalePause, true},
  };
  for (const Row& row : rows) {
    Time::ResetTimeScale();
    row.setup();
    Probe p;
    int64_t id = AddProbe(p, 1.0f, row.type);
    Step(61, 1.0 / 60);
    EXPECT_EQ(p.completes, row.completes ? 1 : 0) << row.name;
    Timer::Cancel(id);
    Step(1);
  }

  // At speed 2 a scaled timer ends in half the time, an unscale-pause one does not.
  Time::ResetTimeScale();
  Time::SetTimeScale(2);
  Probe scaled, unscaledPause;
  AddProbe(scaled, 1.0f, TimerType::Scaled);
  AddProbe(unscaledPause, 1.0f, TimerType::UnscalePause);
  Step(31, 1.0 / 60);
  EXPECT_EQ(scaled.completes, 1);
  EXPECT_EQ(unscaledPause.completes, 0);
}

TEST_F(TimerTest, WallClockTimerFollowsTheClockNotFrames) {
  Probe p;
  AddProbe(p, 10.0f, TimerType::UnscaledRealtime);
  Step(1, 0.01);
  clock().SetUnixMillis(clock().UnixMillis() + 10000);  // the device clock jumps ahead
  Step(1, 0.01);
  EXPECT_EQ(p.completes, 1);
  ASSERT_EQ(p.updates.size(), 2u);
  EXPECT_NEAR(p.updates[0], 9.99, 1e-6);
  EXPECT_EQ(p.updates[1], 0.0);
}

TEST_F(TimerTest, IntervalsAndTheLastFrame) {
  Probe every, sparse;
  AddProbe(every, 0.05f, TimerType::Scaled, 0);        // every frame
  AddProbe(sparse, 0.1f, TimerType::Scaled, 0.001f);   // below the frame time: still once a frame
  Step(3, 0.02);
  ASSERT_EQ(every.updates.size(), 3u);
  EXPECT_NEAR(every.updates[0], 0.03, 1e-6);
  EXPECT_EQ(every.updates.back(), 0.0);  // the last frame reports 0, then completes
  EXPECT_EQ(every.completes, 1);
  EXPECT_EQ(sparse.updates.size(), 3u);
  EXPECT_EQ(sparse.completes, 0);

  Probe coarse;
  AddProbe(coarse, 1.0f, TimerType::Scaled, 0.25f);
  Step(10, 0.1);
  EXPECT_EQ(coarse.completes, 1);
  EXPECT_EQ(coarse.updates.size(), 4u);
}

TEST_F(TimerTest, CancelForceCompleteAndUnknownIds) {
  Probe cancelled, forced, finished;
  int64_t a = AddProbe(cancelled, 1.0f, TimerType::Scaled);
  int64_t b = AddProbe(forced, 1.0f, TimerType::Scaled);
  int64_t c = AddProbe(finished, 0.01f, TimerType::Scaled);
  Step(2, 0.02);
  EXPECT_EQ(finished.completes, 1);
  Timer::Cancel(a);
  Timer::ForceComplete(b);
  Timer::Cancel(c);           // already over
  Timer::Cancel(123456789);   // never existed
  Timer::ForceComplete(-1);
  Step(120, 0.02);
  EXPECT_EQ(cancelled.completes, 0);
  EXPECT_EQ(forced.completes, 1);
  EXPECT_EQ(finished.completes, 1);
  EXPECT_TRUE(host()->GetTimerBehaviour()->tags.empty());
}

TEST_F(TimerTest, PauseAndResumeOfOneTimer) {
  framework::TimerBehaviour* service = host()->GetTimerBehaviour();
  Probe p, cancelled, forced;
  int64_t id = AddProbe(p, 0.1f, TimerType::Scaled);
  service->Pause(id);
  Step(20, 0.02);
  EXPECT_EQ(p.completes, 0);
  service->Resume(id);
  Step(10, 0.02);
  EXPECT_EQ(p.completes, 1);

  int64_t c = AddProbe(cancelled, 1.0f, TimerType::Scaled);
  int64_t f = AddProbe(forced, 1.0f, TimerType::Scaled);
  service->Cancel(c);
  service->ForceComplete(f);
  service->Pause(c);
  service->Resume(c);
  service->Pause(f);
  service->Resume(f);
  service->Pause(999);
  for (const char* text : {"已被取消的计时器无法暂停", "已被取消的计时器无法恢复", "已被强制完成的计时器无法暂停",
                           "已被强制完成的计时器无法恢复"}) {
    EXPECT_TRUE(log_.Contains(text)) << text;
  }
  EXPECT_EQ(log_.Count(engine::LogType::Warning), 4);
}

TEST_F(TimerTest, TimerAddedInsideATimerActionCountsTwoPassesLater) {
  Probe inner;
  int outerUpdates = 0;
  Timer::Add(
      1.0f, TimerType::Scaled, 0,
      [&](double) {
        if (++outerUpdates == 1) AddProbe(inner, 10.0f, TimerType::Scaled);
      },
      nullptr);
  Step(1);  // the outer timer's first pass adds the inner one
  EXPECT_EQ(outerUpdates, 1);
  Step(1);
  EXPECT_TRUE(inner.updates.empty());
  Step(1);
  EXPECT_EQ(inner.updates.size(), 1u);
}

// A timer whose action throws costs the others nothing: every timer counts the frame,
// and the thrower goes on to its end.
TEST_F(TimerTest, AThrowingActionIsLoggedAndTheOthersKeepTheirTime) {
  Probe before, after;
  AddProbe(before, 0.5f, TimerType::Scaled);
  int failures = 0;
  Timer::Add(
      0.25f, TimerType::Scaled, 0, [&](double) { ++failures; throw std::runtime_error("update broke"); },
      [] { throw std::runtime_error("completion broke"); });
  AddProbe(after, 0.5f, TimerType::Scaled);
  Probe wall;
  AddProbe(wall, 0.5f, TimerType::UnscaledRealtime);
  Step(30, 1.0 / 60);
  EXPECT_EQ(before.completes, 1);
  EXPECT_EQ(after.completes, 1);
  EXPECT_EQ(wall.completes, 1);
  EXPECT_EQ(before.updates.size(), after.updates.size());
  EXPECT_GE(failures, 14);  // every frame of its quarter second
  EXPECT_TRUE(log_.Contains("update broke"));
  EXPECT_TRUE(log_.Contains("completion broke"));
}

TEST_F(TimerTest, OwnerGoneDropsItsTimers) {
  struct Owner : framework::WorkBehaviour {};
  Owner* owner = host()->AddComponent<Owner>();
  Probe p, forced;
  AddProbe(p, 0.05f, TimerType::Scaled, 0, owner);
  int64_t f = AddProbe(forced, 5.0f, TimerType::UnscaledRealtime, 0, owner);
  Step(1, 0.02);
  ASSERT_EQ(p.updates.size(), 1u);
  Timer::ForceComplete(f);
  host()->RemoveComponent(owner);  // disposed: neither its updates nor its completions run
  Step(10, 0.02);
  EXPECT_EQ(p.updates.size(), 1u);
  EXPECT_EQ(p.completes, 0);
  EXPECT_EQ(forced.completes, 0);
  EXPECT_TRUE(host()->GetTimerBehaviour()->tags.empty());

  // A script owner counts as gone once destroyed.
  struct Script : engine::Script {};
  auto* script = engine::GameObject::Create("owner")->AddComponent<Script>();
  Probe s;
  AddProbe(s, 0.1f, TimerType::Scaled, 0, script);
  engine::Object::Destroy(script->gameObject());
  Step(20, 0.02);
  EXPECT_EQ(s.completes, 0);
}

TEST_F(TimerTest, ZeroSpeedWrittenDirectlyGivesNoNaN) {
  Probe p;
  AddProbe(p, 0.1f, TimerType::UnscalePause);
  Time::timeScale = 0;  // written without a pause: the engine still runs at 1
  Step(10, 0.02);
  EXPECT_EQ(p.completes, 1);
  for (double left : p.updates) EXPECT_FALSE(std::isnan(left));
}

TEST_F(TimerTest, ContinueWithoutPauseAtSpeedTwoLeavesUnscalePauseAtHalfSpeed) {
  Time::SetTimeScale(2);
  Time::Continue();  // no pause before: the engine goes back to 1, timeScale stays 2
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(Time::timeScale, 2.0f);
  Probe p;
  AddProbe(p, 1.0f, TimerType::UnscalePause);
  Step(100, 0.0125);  // 1.25 s real counts as 0.625 s
  EXPECT_EQ(p.completes, 0);
  Step(62, 0.0125);
  EXPECT_EQ(p.completes, 1);
}

TEST_F(TimerTest, EndTimeFormAndNoHost) {
  Probe p;
  Timer::Add(Time::GetTimestampNowms() + 100, TimerType::Scaled, 0, nullptr, [&p] { ++p.completes; });
  Step(4, 0.02);
  EXPECT_EQ(p.completes, 0);
  Step(2, 0.02);
  EXPECT_EQ(p.completes, 1);

  engine::Object::DestroyImmediate(canvas_);
  // Owners torn down after the host cancel their timers: nothing is left to cancel.
  log_.Clear();
  Timer::Cancel(42);
  EXPECT_FALSE(log_.Contains("framework host"));
  EXPECT_EQ(Timer::Add(1.0f, TimerType::Scaled, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(log_.Contains("framework host"));
}

}  // namespace
