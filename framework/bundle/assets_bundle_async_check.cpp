#include "framework/bundle/assets_bundle_async_check.h"

#include "framework/core/systems.h"

namespace framework {

AsyncResult<std::optional<BundleQueue>> AssetsBundleAsyncCheck::CheckAsync(const std::string& resourceRootPath,
                                                                           AssetsBundleDownloadInfo downloadInfo,
                                                                           std::function<void(float)> progress) {
  updateProgress = std::move(progress);
  tcs = AsyncResultSource<std::optional<BundleQueue>>();
  job = std::make_shared<Job>();
  Job* j = job.get();
  j->thread = std::thread([j, root = resourceRootPath, info = std::move(downloadInfo)] {
    try {
      j->result = AssetsBundleCheck::CheckIntegrity(
          root, info, [j](float p) { j->progress.store(p); }, &j->cancel,
          [j](const std::string& line) {
            std::lock_guard<std::mutex> lock(j->logMutex);
            j->errorLines.push_back(line);
          });
    } catch (...) {
      j->error = std::current_exception();
    }
    j->done.store(true);
  });
  return tcs.result();
}

void AssetsBundleAsyncCheck::StopJob() {
  if (!job) return;
  job->cancel.store(true);
  if (job->thread.joinable()) job->thread.join();
}

void AssetsBundleAsyncCheck::OnDispose() {
  StopJob();
  tcs.TrySetResult(std::nullopt);
}

AssetsBundleAsyncCheck::~AssetsBundleAsyncCheck() { StopJob(); }

class AssetsBundleAsyncCheckSystem : public UpdateSystem<AssetsBundleAsyncCheck> {
 public:
  void Update(AssetsBundleAsyncCheck* self) override {
    if (!self->job) return;
    engine::Ref<AssetsBundleAsyncCheck> alive(self);
    auto job = self->job;
    const bool done = job->done.load();  // read before the progress: a done task has reported all of it
    const float p = job->progress.load();
    std::vector<std::string> lines;
    job->TakeLines(lines);
    for (const std::string& line : lines) engine::Debug::LogError(line);
    if (p != self->reportedProgress) {
      self->reportedProgress = p;
      if (self->updateProgress) self->updateProgress(p);
      if (!alive) return;
    }
    if (!done) return;
    job->thread.join();
    if (job->error) {
      self->tcs.TrySetException(job->error);
    } else {
      self->replaceQueue = job->result;
      self->totalCount = static_cast<int>(self->replaceQueue.size());
      self->tcs.TrySetResult(std::move(job->result));
    }
    if (alive) self->Dispose();
  }
};
KERNEL_SYSTEM(AssetsBundleAsyncCheckSystem);

VESK_REGISTER_TYPE(AssetsBundleAsyncCheck, WorkBehaviour);

}  // namespace framework
