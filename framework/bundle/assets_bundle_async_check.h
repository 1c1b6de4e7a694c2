#pragma once
// The MD5 pass of the bundle check as one pool task, awaited on the main thread: the
// task runs CheckIntegrity on its own thread; this object's update system forwards
// the progress each frame and completes the result with the queue once the task is
// done, then disposes itself.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <optional>
#include <thread>

#include "framework/bundle/assets_bundle_check.h"
#include "framework/core/component.h"

namespace framework {

class AssetsBundleAsyncCheck : public WorkBehaviour {
 public:
  ~AssetsBundleAsyncCheck() override;

  BundleQueue replaceQueue;
  int totalCount = 0;
  AsyncResultSource<std::optional<BundleQueue>> tcs;
  std::function<void(float)> updateProgress;

  AsyncResult<std::optional<BundleQueue>> CheckAsync(const std::string& resourceRootPath,
                                                     AssetsBundleDownloadInfo downloadInfo,
                                                     std::function<void(float)> updateProgress);

  // Disposed before the task ended: the task is stopped and the result is nothing.
  void OnDispose() override;

  // The pool task's state, shared with its thread.
  struct Job {
    std::thread thread;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<float> progress{-1.0f};
    BundleQueue result;
    std::exception_ptr error;
    std::mutex logMutex;
    std::vector<std::string> errorLines;  // logged on the main thread
    void TakeLines(std::vector<std::string>& out) {
      std::lock_guard<std::mutex> lock(logMutex);
      out.swap(errorLines);
    }
  };
  std::shared_ptr<Job> job;
  float reportedProgress = -1.0f;

  void StopJob();
};

}  // namespace framework
