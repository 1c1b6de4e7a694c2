/*
 * Checks coroutine tasks that are resumed at fixed points of the engine's frame: delays, yields,
 * end-of-frame waits, queued continuations, tasks tied to an owner, and background work. A routine
 * runs at once up to its first wait that is not already over, and goes on only while Step drives
 * frames. Many tests log strings with the frame number into `events_`, so comparing the list
 * checks order and frame together. The fixture calls AsyncTask::Init first, because nothing can be
 * queued before the loop points are installed.
 */
#include "framework/tasks/async_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/script.h"
#include "engine/core/time.h"
#include "framework/tasks/delay_task.h"
#include "framework/tasks/task.h"
#include "framework/time/framework_fixture.h"

using framework::AsyncTask;
using framework::DelayTask;
using framework::OwnerHandle;
using framework::PlayerLoopState;
using framework::Task;

namespace {

class AsyncTaskTest : public vesk_test::FrameworkTest {
 protected:
  AsyncTaskTest() { AsyncTask::Init(); }
  int frame() const { return static_cast<int>(engine::Time::frameCount()); }
  std::vector<std::string> events_;
};

// Counts the frames of routines that were ended without finishing.
struct Guard {
  int* destroyed;
  // Sits inside a coroutine frame, so it runs when that frame goes, whether the routine finished
  // or was ended at a wait.
  ~Guard() { ++*destroyed; }
};

// A script that logs its Update and LateUpdate, and runs `onUpdate` in its first Update.
struct Recorder : engine::Script {
  // Has to be set before the first frame, since both callbacks use it unchecked.
  std::vector<std::string>* events = nullptr;
  std::function<void()> onUpdate;
  void Update() override {
    events->push_back("update " + std::to_string(engine::Time::frameCount()));
    // exchange() empties the member before the call, so the callback runs once and a test can set
    // another one later.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void LateUpdate() override { events->push_back("late " + std::to_string(engine::Time::frameCount())); }
};

// The arguments are copied into the coroutine frame, but `events` is only a pointer, so the list
// must outlive the wait.
Task<> WaitDelay(std::vector<std::string>* events, int ms) {
  co_await DelayTask::Delay(ms);
  events->push_back("delay " + std::to_string(engine::Time::frameCount()));
}

TEST_F(AsyncTaskTest, DelayZeroResumesAtTheNextUpdateStart) {
  auto* rec = engine::GameObject::Create("rec")->AddComponent<Recorder>();
  rec->events = &events_;
  Step();  // the recorder starts
  events_.clear();
  // Runs inside Update of frame 1, when that frame's delay check is already over. The delay of 0
  // therefore ends in frame 2, ahead of the scripts' own Update.
  rec->onUpdate = [this] { WaitDelay(&events_, 0); };
  Step(2);
  EXPECT_EQ(events_, (std::vector<std::string>{"update 1", "late 1", "delay 2", "update 2", "late 2"}));
}

TEST_F(AsyncTaskTest, DelayCountsScaledFrameTime) {
  struct Row {
    const char* name;
    void (*setup)();
    int frames;  // frames of 0.02 s until a 50 ms delay resumes
  };
  // Frames of 20 ms add up to 20, 40 and 60, so 50 ms are passed in the third. At double speed
  // they count as 40 and 80, and the second is enough.
  const std::vector<Row> rows = {
      {"speed 1", [] {}, 3},
      {"speed 2", [] { framework::Time::SetTimeScale(2); }, 2},
  };
  for (const Row& row : rows) {
    framework::Time::ResetTimeScale();
    row.setup();
    events_.clear();
    WaitDelay(&events_, 50);
    int start = frame();
    // The limit of 10 frames turns a delay that never ends into a failure instead of a hang.
    for (int i = 0; i < 10 && events_.empty(); ++i) Step(1, 0.02);
    ASSERT_EQ(events_.size(), 1u) << row.name;
    EXPECT_EQ(frame() - start, row.frames) << row.name;
  }
  framework::Time::ResetTimeScale();
  framework::Time::Pause();
  events_.clear();
  WaitDelay(&events_, 10);
  // A full second of frames goes by without moving the 10 ms delay, because paused time does not
  // advance. One 20 ms frame after Continue ends it.
  Step(50, 0.02);
  EXPECT_TRUE(events_.empty());
  framework::Time::Continue();
  Step(1, 0.02);
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(AsyncTaskTest, ADelayOverBeforeItIsAwaitedResumesAtOnce) {
  // The delay counts from this call and not from the co_await, so it is over before the routine
  // starts.
  DelayTask::RunerAwaitable early = DelayTask::Delay(0);
  Step();
  // The values come in as parameters and not as captures: a coroutine's frame keeps its
  // parameters, while captures live in the lambda object and would dangle once that is gone.
  auto routine = [](DelayTask::RunerAwaitable d, std::vector<std::string>* events) -> Task<> {
    co_await d;
    events->push_back("resumed");
  };
  routine(early, &events_);
  // No Step in between: awaiting a finished delay does not suspend.
  EXPECT_EQ(events_, std::vector<std::string>{"resumed"});
}

TEST_F(AsyncTaskTest, EndOfFrameResumesOnceAfterTheLatePhase) {
  auto* rec = engine::GameObject::Create("rec")->AddComponent<Recorder>();
  rec->events = &events_;
  Step();
  events_.clear();
  auto routine = [](std::vector<std::string>* events) -> Task<> {
    co_await AsyncTask::WaitForEndOfFrame();
    events->push_back("end " + std::to_string(engine::Time::frameCount()));
    // Asked for during the end phase of frame 1, so it must wait for frame 2 and not be served
    // again in the same pass.
    co_await AsyncTask::WaitForEndOfFrame();
    events->push_back("end " + std::to_string(engine::Time::frameCount()));
  };
  rec->onUpdate = [this, routine] { routine(&events_); };
  Step(3);
  EXPECT_EQ(events_, (std::vector<std::string>{"update 1", "late 1", "end 1", "update 2", "late 2", "end 2",
                                               "update 3", "late 3"}));
}

TEST_F(AsyncTaskTest, NextFrameWaitAndTheTimeUpdatePoint) {
  auto routine = [](std::vector<std::string>* events) -> Task<> {
    co_await AsyncTask::Yield(PlayerLoopState::LastPostTimeUpdate);
    events->push_back("time " + std::to_string(engine::Time::frameCount()));
    // Update comes later in the frame than the time update point, so this wait still ends in frame
    // 0. The next one is queued during Update itself and has to wait for frame 1.
    co_await AsyncTask::Yield();
    events->push_back("update " + std::to_string(engine::Time::frameCount()));
    co_await AsyncTask::Yield();
    events->push_back("update " + std::to_string(engine::Time::frameCount()));
  };
  routine(&events_);
  Step(2);
  EXPECT_EQ(events_, (std::vector<std::string>{"time 0", "update 0", "update 1"}));
}

TEST_F(AsyncTaskTest, ContinuationQueuedDuringTheStepWaitsForTheNextFrame) {
  AsyncTask::AddContinuation(PlayerLoopState::Update, [this] {
    events_.push_back("first " + std::to_string(frame()));
    // Queued while the Update step is being worked through. Running it in the same pass would let
    // a continuation that queues itself keep the frame from ever ending.
    AsyncTask::AddContinuation(PlayerLoopState::Update, [this] { events_.push_back("second " + std::to_string(frame())); });
  });
  // With a second installation the queue would be worked through twice a frame, and "second" could
  // already run in frame 0.
  AsyncTask::Init();  // a second call installs nothing more
  Step(2);
  EXPECT_EQ(events_, (std::vector<std::string>{"first 0", "second 1"}));
}

TEST_F(AsyncTaskTest, StatesNotInstalledThrowWithTheirName) {
  try {
    // The state is refused, so the null action is never used.
    AsyncTask::AddAction(PlayerLoopState::PostLateUpdate, nullptr);
    FAIL();
  } catch (const framework::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "当前PostLateUpdate状态未注入。");
  }
  try {
    AsyncTask::AddContinuation(PlayerLoopState::PostTimeUpdate, [] {});
    FAIL();
  } catch (const framework::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "当前PostTimeUpdate状态未注入。");
  }
  // Awaiting one inside a routine raises the error there.
  auto routine = [](std::vector<std::string>* events) -> Task<> {
    try {
      // The error is thrown at the co_await and can be caught inside the routine, with no frame
      // needed.
      co_await AsyncTask::Yield(PlayerLoopState::PostTimeUpdate);
    } catch (const framework::InvalidOperationException& e) {
      events->push_back(e.what());
    }
  };
  routine(&events_);
  EXPECT_EQ(events_, std::vector<std::string>{"当前PostTimeUpdate状态未注入。"});
}

TEST_F(AsyncTaskTest, NothingIsInstalledWithoutInit) {
  // The old engine is destroyed before the new one is made, so the two never exist together.
  engine_.reset();
  engine::EngineConfig cfg;
  cfg.clock = clock_;
  engine_ = std::make_unique<engine::Engine>(cfg);  // a fresh engine: the old installation went with its engine
  EXPECT_THROW(AsyncTask::AddContinuation(PlayerLoopState::Update, [] {}), framework::InvalidOperationException);
  AsyncTask::Init();
  AsyncTask::AddContinuation(PlayerLoopState::Update, [this] { events_.push_back("ran"); });
  Step();
  EXPECT_EQ(events_, std::vector<std::string>{"ran"});
}

TEST_F(AsyncTaskTest, AdditionsFromOtherThreadsAndThrowingContinuations) {
  std::atomic<int> ran{0};
  std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> offMain{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        // The captured references are to locals of the test, which stay alive until Step has run
        // the queue.
        AsyncTask::AddContinuation(PlayerLoopState::LastPostLateUpdate, [&] {
          if (std::this_thread::get_id() != mainThread) offMain = true;
          ++ran;
        });
      }
    });
  }
  // Joining first makes sure that all 200 additions are queued ahead of the two below.
  for (auto& t : threads) t.join();
  AsyncTask::AddContinuation(PlayerLoopState::LastPostLateUpdate, [] { throw std::runtime_error("boom"); });
  // Stands behind the throwing one, so the total of 4 * 50 + 1 = 201 shows that an error does not
  // stop the rest of the queue.
  AsyncTask::AddContinuation(PlayerLoopState::LastPostLateUpdate, [&] { ++ran; });

  struct Throwing : framework::IPlayerLoop {
    int* calls;
    void OnCompleted(framework::Continuation) override {}
    bool Next() override {
      ++*calls;
      throw std::runtime_error("runner boom");
    }
  };
  int calls = 0;
  auto throwing = std::make_shared<Throwing>();
  throwing->calls = &calls;
  AsyncTask::AddAction(PlayerLoopState::LastPostLateUpdate, throwing);
  // Three frames, so an action that was kept after throwing would be called three times and not
  // once.
  Step(3);
  EXPECT_EQ(ran, 201);
  EXPECT_FALSE(offMain);
  EXPECT_EQ(calls, 1);  // a throwing action is dropped
  EXPECT_TRUE(log_.Contains("boom"));
  EXPECT_TRUE(log_.Contains("runner boom"));
}

// Its routines take no owner argument: being member coroutines of a behaviour is what ties them to
// the hero.
struct Hero : framework::WorkBehaviour {
  std::vector<std::string>* events = nullptr;
  int* destroyed = nullptr;
  Task<> HitFlash() {
    Guard g{destroyed};
    events->push_back("flash on");
    co_await DelayTask::Delay(100);
    events->push_back("flash off");  // would touch a disposed hero
  }
  Task<int> Count() {
    Guard g{destroyed};
    co_await AsyncTask::Yield();
    co_return 7;
  }
};

TEST_F(AsyncTaskTest, RoutinesNeverResumeOnADisposedOwner) {
  int destroyed = 0;
  Hero* hero = host()->AddComponent<Hero>();
  hero->events = &events_;
  hero->destroyed = &destroyed;
  hero->HitFlash();
  // 2 frames of 20 ms use up 40 of the 100 ms, so the routine is still waiting when the hero is
  // removed. The 10 frames that follow would be enough to reach "flash off" if it were not ended.
  Step(2, 0.02);
  host()->RemoveComponent(hero);
  Step(10, 0.02);
  EXPECT_EQ(events_, std::vector<std::string>{"flash on"});
  EXPECT_EQ(destroyed, 1);  // its frame was ended where it waited

  // A routine awaiting one whose owner went ends with it.
  Hero* other = host()->AddComponent<Hero>();
  other->events = &events_;
  other->destroyed = &destroyed;
  auto caller = [](OwnerHandle, Hero* h, int* destroyed, std::vector<std::string>* events) -> Task<> {
    Guard g{destroyed};
    int n = co_await h->Count();
    events->push_back("count " + std::to_string(n));
  };
  // The empty handle leaves the caller without an owner of its own, so it can only end through the
  // Count() it awaits.
  caller({}, other, &destroyed, &events_);
  host()->RemoveComponent(other);
  Step(2);
  // One from HitFlash, one from Count() and one from the caller.
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(events_.size(), 1u);

  // A free routine bound through its first argument.
  auto* script = engine::GameObject::Create("owner")->AddComponent<Recorder>();
  script->events = &events_;
  auto bound = [](OwnerHandle, int* destroyed) -> Task<> {
    Guard g{destroyed};
    co_await AsyncTask::WaitForEndOfFrame();
    ADD_FAILURE() << "resumed on a destroyed script";
  };
  bound(script, &destroyed);
  // A plain continuation can have an owner too and is dropped with it.
  AsyncTask::AddContinuation(PlayerLoopState::Update, [] { ADD_FAILURE() << "ran for a destroyed script"; }, script);
  // Destroys the owner at once, before the frame in which either of the two could run.
  engine::Object::DestroyImmediate(script->gameObject());
  Step();
  EXPECT_EQ(destroyed, 4);
}

TEST_F(AsyncTaskTest, AwaitedTasksGiveResultsAndErrors) {
  Hero* hero = host()->AddComponent<Hero>();
  int destroyed = 0;
  hero->destroyed = &destroyed;
  auto failing = []() -> Task<int> {
    co_await AsyncTask::Yield();
    throw std::runtime_error("task failed");
  };
  // `failing` is taken by value, so the coroutine frame has its own copy.
  auto caller = [](Hero* h, auto failing, std::vector<std::string>* events) -> Task<> {
    events->push_back("count " + std::to_string(co_await h->Count()));
    try {
      co_await failing();
    } catch (const std::runtime_error& e) {
      events->push_back(e.what());
    }
  };
  Task<> t = caller(hero, failing, &events_);
  EXPECT_FALSE(t.IsCompleted());
  // Count() and failing() each wait for one Update, one after the other, so three frames are
  // enough for both.
  Step(3);
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(events_, (std::vector<std::string>{"count 7", "task failed"}));

  // An error nobody awaits goes to the exception log.
  failing();
  Step();
  EXPECT_TRUE(log_.Contains("task failed"));
}

TEST_F(AsyncTaskTest, StopRequestEndsADelay) {
  int destroyed = 0;
  std::stop_source stop;
  auto routine = [](std::stop_token token, int* destroyed, std::vector<std::string>* events) -> Task<> {
    Guard g{destroyed};
    co_await DelayTask::Delay(engine::TimeSpan::FromSeconds(1), token);
    events->push_back("resumed");
  };
  routine(stop.get_token(), &destroyed, &events_);
  // 0.2 of the delay's 1 second have passed when the stop is requested. The 2 seconds after it
  // would be more than enough to finish, so an empty list means the delay was ended and is not
  // just late.
  Step(10, 0.02);
  stop.request_stop();
  Step(100, 0.02);
  EXPECT_TRUE(events_.empty());
  // The stop ends the whole routine at its wait: nothing after the co_await runs, but its locals
  // are still destroyed.
  EXPECT_EQ(destroyed, 1);
}

TEST_F(AsyncTaskTest, BackgroundResultIsAwaitedOnTheMainThread) {
  std::thread::id mainThread = std::this_thread::get_id();
  auto routine = [](std::thread::id mainThread, std::vector<std::string>* events) -> Task<> {
    std::thread::id worker = co_await AsyncTask::Run([] { return std::this_thread::get_id(); });
    events->push_back(worker != mainThread ? "worked elsewhere" : "worked on main");
    events->push_back(std::this_thread::get_id() == mainThread ? "resumed on main" : "resumed elsewhere");
    try {
      // An error thrown on the worker is carried back and raised at the co_await, on the main
      // thread.
      co_await AsyncTask::Run([] { throw std::runtime_error("check failed"); });
    } catch (const std::runtime_error& e) {
      events->push_back(e.what());
    }
  };
  Task<> t = routine(mainThread, &events_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The worker is not tied to frames, so the loop steps until the task is done. Step is needed
  // because the routine resumes on the main thread, and the 10 second limit keeps a lost result
  // from hanging the test.
  while (!t.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
    Step();
    std::this_thread::yield();
  }
  EXPECT_EQ(events_, (std::vector<std::string>{"worked elsewhere", "resumed on main", "check failed"}));
}

}  // namespace
