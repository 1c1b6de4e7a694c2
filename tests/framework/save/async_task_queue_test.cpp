/*
 * Runs jobs on the queue's worker and checks their order, which waiting jobs are dropped and what
 * their task handles report. The tests park the worker in a Latch, queue jobs behind it, open the
 * latch and then wait for the queue to finish, so the outcome does not hang on timing. Trace keeps
 * the names of the jobs that ran; it has no lock, so read it only after WaitIdle() or Dispose().
 */
#include "framework/save/async_task_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {
using framework::AsyncTaskQueue;

// Holds the worker inside a task until released, so later tasks pile up behind it.
struct Latch {
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  // Returns only when the worker is inside the task; otherwise a job queued next could be judged
  // before the later ones are there. A Latch serves once, since a promise can be set only once,
  // and it must outlive its task, which uses `this`.
  void Block(AsyncTaskQueue& q) {
    q.ExecuteAsync([this] {
      started.set_value();
      released.wait();
    });
    started.get_future().wait();
  }
  void Open() { release.set_value(); }
};

struct Trace {
  std::vector<std::string> order;  // touched by the worker only until WaitIdle
  std::function<void()> Job(const std::string& name) {
    return [this, name] { order.push_back(name); };
  }
};

TEST(AsyncTaskQueue, SkipsAWaitingTaskOnlyWhenANewerOneOfItsPathWaitsBehind) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> queued;  // name, path
    std::vector<std::string> ran;
  };
  // In the third row A1 is dropped because A2 waits behind it, but A2 keeps its own place in the
  // line, so B runs first.
  const Case cases[] = {
      {{{"A1", "a"}, {"A2", "a"}, {"A3", "a"}}, {"A3"}},
      {{{"A", "a"}, {"B", "b"}}, {"A", "B"}},
      {{{"A1", "a"}, {"B", "b"}, {"A2", "a"}}, {"B", "A2"}},
      {{{"X", ""}, {"Y", ""}}, {"X", "Y"}},  // tasks without a path are never skipped
  };
  for (const Case& c : cases) {
    AsyncTaskQueue q;
    q.AutoCancelPreviousTask = true;
    Latch latch;
    Trace run;
    latch.Block(q);
    std::vector<std::shared_ptr<framework::AwaitableTask>> tasks;
    for (const auto& [name, path] : c.queued) tasks.push_back(q.ExecuteAsync(run.Job(name), path));
    latch.Open();
    q.WaitIdle();
    EXPECT_EQ(run.order, c.ran);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      const bool ran = std::find(c.ran.begin(), c.ran.end(), c.queued[i].first) != c.ran.end();
      // A dropped task reports NotExecutable and never counts as completed, so a caller can tell
      // the two ends apart.
      EXPECT_EQ(tasks[i]->NotExecutable(), !ran) << c.queued[i].first;
      EXPECT_EQ(tasks[i]->IsCompleted(), ran) << c.queued[i].first;
    }
  }
}

TEST(AsyncTaskQueue, WithoutAutoCancelEveryTaskRunsAndIsInvalidClearsWhenALaterOneIsTaken) {
  AsyncTaskQueue q;
  Latch latch;
  Trace run;
  latch.Block(q);
  auto first = q.ExecuteAsync(run.Job("1"), "a");
  auto second = q.ExecuteAsync(run.Job("2"), "a");
  latch.Open();
  q.WaitIdle();
  EXPECT_EQ(run.order, (std::vector<std::string>{"1", "2"}));
  // Taking the second task cleared the first one's flag. Nothing was taken after the second, so
  // its flag is still set.
  EXPECT_FALSE(first->IsInvalid());
  EXPECT_TRUE(second->IsInvalid());
  // The latch's own task counts too: 1 + 2 = 3.
  EXPECT_EQ(q.executedCount(), 3);
}

TEST(AsyncTaskQueue, CancelPendingDropsWaitingTasksOfThatPathOnly) {
  AsyncTaskQueue q;
  Latch latch;
  Trace run;
  latch.Block(q);
  q.ExecuteAsync(run.Job("A"), "a");
  q.ExecuteAsync(run.Job("B"), "b");
  q.CancelPending("a");
  latch.Open();
  q.WaitIdle();
  EXPECT_EQ(run.order, (std::vector<std::string>{"B"}));
}

TEST(AsyncTaskQueue, DisposeRunsWhatWaitsAndAFailingTaskDoesNotStopTheQueue) {
  vesk_test::LogCapture log;
  Trace run;
  auto q = std::make_unique<AsyncTaskQueue>();
  Latch latch;
  latch.Block(*q);
  q->ExecuteAsync([] { throw std::runtime_error("disk on fire"); });
  q->ExecuteAsync(run.Job("after"));
  latch.Open();
  // Returns after the waiting jobs have run. The exception was logged on the worker, which went on
  // to the next job.
  q->Dispose();
  EXPECT_EQ(run.order, (std::vector<std::string>{"after"}));
  EXPECT_TRUE(log.Contains("disk on fire"));
  // After Dispose() a job is refused at once and never run, not even when the queue is destroyed.
  auto late = q->ExecuteAsync(run.Job("late"));
  EXPECT_TRUE(late->NotExecutable());
  q.reset();
  EXPECT_EQ(run.order.size(), 1u);
}

}  // namespace
