/*
 * Runs queued work one task at a time on its own thread. ExecuteAsync appends a task and wakes the
 * worker, whose loop in InternalRunning takes the next one from TryGetNextTask and runs it with
 * the lock released. mutex_ guards the queue, the running task, the stop flags and waitingByPath_,
 * whose counts must match the waiting tasks, so code that takes a task out also calls Forget.
 * CancelPending and WaitIdle sleep on idle_, which the worker signals after each task.
 */
#include "framework/save/async_task_queue.h"

#include <exception>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace framework {
namespace {
std::atomic<int64_t> g_nextTaskId{1};
}

AwaitableTask::AwaitableTask(std::function<void()> task, std::string savePath)
    : task_(std::move(task)), savePath_(std::move(savePath)), taskId_(g_nextTaskId++) {}

void AwaitableTask::RunSynchronously() {
  // Sets the flag on the way out even when the work throws, so IsCompleted means ended, not
  // succeeded.
  struct Done {
    std::atomic<bool>& flag;
    ~Done() { flag = true; }
  } done{isCompleted_};
  if (task_) task_();
}

AsyncTaskQueue::AsyncTaskQueue() {
  // The log outlives the queue at exit, so the worker may still log while draining.
  engine::Debug::IsLogEnabled();
  // Started in the body, once the members declared after _thread, such as the counters, are built
  // too.
  _thread = std::thread([this] { InternalRunning(); });
}

AsyncTaskQueue::~AsyncTaskQueue() { Dispose(); }

std::shared_ptr<AwaitableTask> AsyncTaskQueue::ExecuteAsync(std::function<void()> func, std::string savePath) {
  auto task = std::make_shared<AwaitableTask>(std::move(func), std::move(savePath));
  AddPenddingTaskToQueue(task);
  return task;
}

void AsyncTaskQueue::AddPenddingTaskToQueue(std::shared_ptr<AwaitableTask> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      task->SetNotExecutable();
      engine::Debug::LogWarning("AsyncTaskQueue: a task was queued after the queue stopped; it does not run");
      return;
    }
    if (!task->savePath().empty()) ++waitingByPath_[task->savePath()];
    _queue.push_back(std::move(task));
  }
  wake_.notify_one();
}

void AsyncTaskQueue::Forget(const std::string& savePath) {
  if (savePath.empty()) return;
  auto it = waitingByPath_.find(savePath);
  // Erasing at zero lets TryGetNextTask read a present entry as "another one waits".
  if (it != waitingByPath_.end() && --it->second == 0) waitingByPath_.erase(it);
}

bool AsyncTaskQueue::TryGetNextTask(std::shared_ptr<AwaitableTask>& task) {
  while (!_queue.empty()) {
    std::shared_ptr<AwaitableTask> head = std::move(_queue.front());
    _queue.pop_front();
    // The head leaves the count first, so what remains is behind it. Three writes of one path
    // count 3: the first leaves 2 and is skipped, the second leaves 1 and is skipped, the third
    // leaves none and runs.
    Forget(head->savePath());
    if (AutoCancelPreviousTask.load() && !head->savePath().empty() && waitingByPath_.count(head->savePath()) != 0) {
      head->SetNotExecutable();
      ++skipped_;
      continue;
    }
    if (head->NotExecutable()) continue;
    if (_lastDoingTask) _lastDoingTask->MarkTaskValid();
    _lastDoingTask = head;
    task = std::move(head);
    return true;
  }
  return false;
}

void AsyncTaskQueue::InternalRunning() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !_queue.empty() || stopping_; });
    std::shared_ptr<AwaitableTask> task;
    while (TryGetNextTask(task)) {
      // Set under the lock that took the task out, so a waiter cannot see it as neither queued nor
      // running.
      running_ = task;
      lock.unlock();
      try {
        task->RunSynchronously();
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("AsyncTaskQueue: a task failed: ") + e.what());
      } catch (...) {
        engine::Debug::LogError("AsyncTaskQueue: a task failed");
      }
      ++executed_;
      lock.lock();
      running_.reset();
      task.reset();
      idle_.notify_all();
    }
    // Needed when the remaining tasks were all skipped, since the inner loop then signals nothing.
    idle_.notify_all();
    if (stopping_ && _queue.empty()) return;
  }
}

void AsyncTaskQueue::CancelPending(const std::string& savePath) {
  std::unique_lock lock(mutex_);
  for (auto it = _queue.begin(); it != _queue.end();) {
    if ((*it)->savePath() == savePath) {
      (*it)->SetNotExecutable();
      Forget(savePath);
      ++skipped_;
      it = _queue.erase(it);
    } else {
      ++it;
    }
  }
  VESK_ASSERT(std::this_thread::get_id() != _thread.get_id(), "a queued task cannot wait for itself");
  // Tasks of other paths may go on running.
  idle_.wait(lock, [&] { return !running_ || running_->savePath() != savePath; });
}

void AsyncTaskQueue::WaitIdle() {
  std::unique_lock lock(mutex_);
  VESK_ASSERT(std::this_thread::get_id() != _thread.get_id(), "a queued task cannot wait for the queue");
  idle_.wait(lock, [this] { return _queue.empty() && !running_; });
}

void AsyncTaskQueue::Dispose() {
  {
    std::lock_guard lock(mutex_);
    if (_isDisposed) return;
    _isDisposed = true;
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  VESK_ASSERT(std::this_thread::get_id() != _thread.get_id(), "the queue cannot be disposed by its own task");
  wake_.notify_all();
  if (_thread.joinable()) _thread.join();
}

}  // namespace framework
