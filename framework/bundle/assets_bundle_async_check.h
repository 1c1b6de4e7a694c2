#pragma once
// Two checks that continue across frames, each driven by this object's update system:
// - the MD5 pass of the bundle check as one pool task, awaited on the main thread: the
//   task runs CheckIntegrity on its own thread; the update forwards the progress each
//   frame and completes the result with the queue once the task is done, then disposes
//   the object;
// - the check of the stored bundles against the streaming assets: the names to refresh
//   are queued at once, and the next update refreshes them all, reporting each.
#include <atomic>
#include <deque>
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

  // The streaming-assets check: the bundle names still to refresh and how many were queued.
  std::deque<std::string> replaceQueue;
  int totalCount = 0;
  AsyncResultSource<bool> tcs;
  std::function<void(float)> updateProgress;
  bool refreshPending = false;

  AsyncResult<bool> CheckAsync(const AssetsBundleLocalHash& localHash, const engine::AssetBundleManifest& manifest,
                               std::function<void(float)> updateProgress);

  // The MD5 pass of the bundle check.
  AsyncResultSource<std::optional<BundleQueue>> listResult;
  AsyncResult<std::optional<BundleQueue>> CheckAsync(const std::string& resourceRootPath,
                                                     AssetsBundleDownloadInfo downloadInfo,
                                                     std::function<void(float)> updateProgress);

  // Disposed before its check ended: the task is stopped and the result is nothing
  // (false for the streaming-assets check).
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
