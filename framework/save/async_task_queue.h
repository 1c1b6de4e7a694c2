#pragma once
// A task queue with one worker thread of its own. Tasks run one after another in the
// order queued. With AutoCancelPreviousTask, a waiting task is skipped when a newer
// task for the same save path waits behind it, so a burst of writes of one file
// collapses to the newest while writes of different files keep their order.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace framework {

class AwaitableTask {
 public:
  AwaitableTask(std::function<void()> task, std::string savePath);

  bool NotExecutable() const { return notExecutable_.load(); }
  // True until the queue takes a later task.
  bool IsInvalid() const { return isInvalid_.load(); }
  bool IsCompleted() const { return isCompleted_.load(); }
  int64_t TaskId() const { return taskId_; }
  const std::string& savePath() const { return savePath_; }

  void SetNotExecutable() { notExecutable_ = true; }
  void MarkTaskValid() { isInvalid_ = false; }
  // Runs the work on the calling thread; an exception of the work passes on.
  void RunSynchronously();

 private:
  std::function<void()> task_;
  std::string savePath_;
  int64_t taskId_;
  std::atomic<bool> notExecutable_{false};
  std::atomic<bool> isInvalid_{true};
  std::atomic<bool> isCompleted_{false};
};

class AsyncTaskQueue {
 public:
  AsyncTaskQueue();
  ~AsyncTaskQueue();  // Dispose()
  AsyncTaskQueue(const AsyncTaskQueue&) = delete;
  AsyncTaskQueue& operator=(const AsyncTaskQueue&) = delete;

  // Queues `func`; the handle tells whether it was skipped, has run, and IsInvalid.
  // An empty savePath is never skipped. After Dispose nothing is queued.
  std::shared_ptr<AwaitableTask> ExecuteAsync(std::function<void()> func, std::string savePath = {});

  std::atomic<bool> AutoCancelPreviousTask{false};

  // Drops the waiting tasks of `savePath` and waits until a running one has ended,
  // so that a write made next on the calling thread cannot be overtaken by them.
  void CancelPending(const std::string& savePath);
  // Blocks until no task waits or runs.
  void WaitIdle();
  // Runs the tasks still waiting, then stops and joins the worker. Runs once.
  void Dispose();

  int64_t executedCount() const { return executed_.load(); }
  int64_t skippedCount() const { return skipped_.load(); }

 private:
  void AddPenddingTaskToQueue(std::shared_ptr<AwaitableTask> task);
  void InternalRunning();
  // Under the lock: the next task to run, skipping superseded ones.
  bool TryGetNextTask(std::shared_ptr<AwaitableTask>& task);
  void Forget(const std::string& savePath);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<AwaitableTask>> _queue;
  std::unordered_map<std::string, int> waitingByPath_;
  std::shared_ptr<AwaitableTask> _lastDoingTask;
  std::shared_ptr<AwaitableTask> running_;
  bool stopping_ = false;
  bool _isDisposed = false;
  std::thread _thread;
  std::atomic<int64_t> executed_{0};
  std::atomic<int64_t> skipped_{0};
};

}  // namespace framework
