#pragma once
// A few threads that share out numbered tasks with the calling thread, which
// waits until every task is done (the software rasteriser's bands of rows).
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
 public:
  // `threads` helpers besides the calling thread (0: everything runs on the caller).
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs fn(0) .. fn(tasks - 1), each once, and returns when all have run.
  void Run(int tasks, const std::function<void(int)>& fn);
  // Threads that run tasks, the caller included.
  int size() const { return static_cast<int>(threads_.size()) + 1; }

 private:
  void Loop();
  void Work(const std::function<void(int)>& fn, int tasks);
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  int tasks_ = 0;
  int pending_ = 0;
  unsigned generation_ = 0;
  bool stop_ = false;
  std::atomic<int> next_{0};
};

}  // namespace engine
