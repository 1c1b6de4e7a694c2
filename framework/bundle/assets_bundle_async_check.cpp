/*
 * Runs two bundle checks for one behaviour object and completes their results from its update
 * system. The hash check works on its own thread and passes progress, log lines and its outcome
 * through a shared Job, which the update reads each frame until done is set. The streaming-assets
 * check uses no thread: it queues stale names at once and the next update refreshes them. Progress
 * callbacks may dispose the object, so the update code tests a Ref after calling them.
 */
#include "framework/bundle/assets_bundle_async_check.h"

#include "framework/core/systems.h"

namespace framework {

AsyncResult<std::optional<BundleQueue>> AssetsBundleAsyncCheck::CheckAsync(const std::string& resourceRootPath,
                                                                           AssetsBundleDownloadInfo downloadInfo,
                                                                           std::function<void(float)> progress) {
  updateProgress = std::move(progress);
  listResult = AsyncResultSource<std::optional<BundleQueue>>();
  job = std::make_shared<Job>();
  Job* j = job.get();
  // The root and list are captured by value because the thread outlives this call. The raw Job
  // pointer stays valid because StopJob joins the thread before the object lets go of the job.
  j->thread = std::thread([j, root = resourceRootPath, info = std::move(downloadInfo)] {
    try {
      j->result = AssetsBundleCheck::CheckIntegrity(
          root, info, [j](float p) { j->progress.store(p); }, &j->cancel,
          [j](const std::string& line) {
            std::lock_guard<std::mutex> lock(j->logMutex);
            j->errorLines.push_back(line);
          });
    } catch (...) {
      // An exception escaping a std::thread would terminate the process, so it is carried to the
      // update and set on the result there.
      j->error = std::current_exception();
    }
    // Stored last, so an update that sees true can read result and error without a lock.
    j->done.store(true);
  });
  return listResult.result();
}

AsyncResult<bool> AssetsBundleAsyncCheck::CheckAsync(const AssetsBundleLocalHash& localHash,
                                                     const engine::AssetBundleManifest& manifest,
                                                     std::function<void(float)> progress) {
  updateProgress = std::move(progress);
  tcs = AsyncResultSource<bool>();
  replaceQueue = AssetsBundleCheck::StaleLocalBundles(localHash, manifest);
  totalCount = static_cast<int>(replaceQueue.size());
  refreshPending = true;
  return tcs.result();
}

void AssetsBundleAsyncCheck::StopJob() {
  if (!job) return;
  job->cancel.store(true);
  // The join blocks until the check notices the flag. The joinable test allows repeated calls,
  // from OnDispose and then the destructor, and calls after the update has joined.
  if (job->thread.joinable()) job->thread.join();
}

void AssetsBundleAsyncCheck::OnDispose() {
  StopJob();
  // Has no effect when the update already delivered a result.
  listResult.TrySetResult(std::nullopt);
  if (refreshPending) tcs.TrySetResult(false);
  refreshPending = false;
}

AssetsBundleAsyncCheck::~AssetsBundleAsyncCheck() { StopJob(); }

class AssetsBundleAsyncCheckSystem : public UpdateSystem<AssetsBundleAsyncCheck> {
 public:
  void Update(AssetsBundleAsyncCheck* self) override {
    if (self->refreshPending) {
      Refresh(self);
      return;
    }
    if (!self->job) return;
    engine::Ref<AssetsBundleAsyncCheck> alive(self);
    // A second owner keeps the Job alive if a callback destroys self.
    auto job = self->job;
    const bool done = job->done.load();  // read before the progress: a done task has reported all of it
    const float p = job->progress.load();
    std::vector<std::string> lines;
    job->TakeLines(lines);
    for (const std::string& line : lines) engine::Debug::LogError(line);
    // Both values start at -1, so nothing is reported until the first entry has been checked.
    if (p != self->reportedProgress) {
      self->reportedProgress = p;
      if (self->updateProgress) self->updateProgress(p);
      if (!alive) return;
    }
    if (!done) return;
    job->thread.join();
    if (job->error) {
      self->listResult.TrySetException(job->error);
    } else {
      self->listResult.TrySetResult(std::move(job->result));
    }
    if (alive) self->Dispose();
  }

 private:
  // Every queued bundle in this one frame, then 1 and the result.
  static void Refresh(AssetsBundleAsyncCheck* self) {
    engine::Ref<AssetsBundleAsyncCheck> alive(self);
    self->refreshPending = false;
    int refreshed = 0;
    while (alive && !self->replaceQueue.empty()) {
      std::string name = std::move(self->replaceQueue.front());
      self->replaceQueue.pop_front();
      AssetsBundleCheck::RefreshFromStreamingAssets(name);
      ++refreshed;
      // Four names report 0.25, 0.5, 0.75 and 1, then 1 again below. An empty queue skips the
      // loop, and with it a division by zero.
      if (self->updateProgress) self->updateProgress(static_cast<float>(refreshed) / static_cast<float>(self->totalCount));
    }
    if (!alive) return;
    if (self->updateProgress) self->updateProgress(1.0f);
    if (alive) self->tcs.TrySetResult(true);
  }
};
KERNEL_SYSTEM(AssetsBundleAsyncCheckSystem);

VESK_REGISTER_TYPE(AssetsBundleAsyncCheck, WorkBehaviour);

}  // namespace framework
