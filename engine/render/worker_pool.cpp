/*
 * Run publishes a job under the mutex, wakes the helpers and takes task numbers alongside them
 * from one atomic counter, then waits for the helpers to check in. There is a single set of job
 * fields, so calls to Run must not overlap.
 */
#include "engine/render/worker_pool.h"

namespace engine {

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::Work(const std::function<void(int)>& fn, int tasks) {
  for (int i = next_.fetch_add(1); i < tasks; i = next_.fetch_add(1)) fn(i);
}

void WorkerPool::Run(int tasks, const std::function<void(int)>& fn) {
  if (tasks <= 0) return;
  if (threads_.empty() || tasks == 1) {
    for (int i = 0; i < tasks; ++i) fn(i);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    job_ = &fn;
    tasks_ = tasks;
    next_.store(0);
    // Counts helpers, not tasks: even one that finds no task left must report back, so none still
    // holds fn or draws from next_ when Run returns.
    pending_ = static_cast<int>(threads_.size());
    ++generation_;
  }
  wake_.notify_all();
  Work(fn, tasks);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  job_ = nullptr;
}

void WorkerPool::Loop() {
  unsigned seen = 0;
  for (;;) {
    const std::function<void(int)>* fn;
    int tasks;
    {
      std::unique_lock lock(mutex_);
      // Comparing generations lets a helper that was not yet waiting at the notification still
      // notice the job, and keeps it from taking the same job twice.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      fn = job_;
      tasks = tasks_;
    }
    Work(*fn, tasks);
    std::lock_guard lock(mutex_);
    if (--pending_ == 0) done_.notify_one();
  }
}

}  // namespace engine
