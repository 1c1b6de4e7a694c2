/*
 * Starts a web request and carries it to its end from the frame loop. Both DownloadAsync overloads
 * build a request and hand it to Send, which stores the callbacks, makes a fresh result source and
 * starts the request. The update system then polls the operation, feeds the callbacks and
 * completes tcs before disposing the object. OnDispose completes tcs as well; the first completion
 * decides the result, since a later one is refused.
 */
#include "framework/net/http_async_download.h"

#include "framework/core/systems.h"

namespace framework {

AsyncResult<DownloadResult> HttpAsyncDownload::DownloadAsync(const std::string& uri, int timeout,
                                                             std::function<void(float)> updateProgress,
                                                             std::function<void(uint64_t)> downloadedBytes,
                                                             std::function<void(const std::string&)> error) {
  return Send(engine::WebRequest::Get(uri), timeout, std::move(updateProgress), std::move(downloadedBytes),
              std::move(error));
}

AsyncResult<DownloadResult> HttpAsyncDownload::DownloadAsync(const std::string& uri, const Bytes& bytes, int timeout,
                                                             std::function<void(float)> updateProgress,
                                                             std::function<void(uint64_t)> downloadedBytes,
                                                             std::function<void(const std::string&)> error) {
  return Send(engine::WebRequest::Post(uri, bytes), timeout, std::move(updateProgress), std::move(downloadedBytes),
              std::move(error));
}

AsyncResult<DownloadResult> HttpAsyncDownload::Send(std::shared_ptr<engine::WebRequest> request, int timeout,
                                                    std::function<void(float)> progress,
                                                    std::function<void(uint64_t)> bytes,
                                                    std::function<void(const std::string&)> onError) {
  updateProgress = std::move(progress);
  downloadedBytes = std::move(bytes);
  error = std::move(onError);
  // A source completes only once, so each send needs its own; the result returned below shares its
  // state.
  tcs = AsyncResultSource<DownloadResult>();
  operation = std::move(request);
  operation->timeout = timeout;
  operation->SendWebRequest();
  return tcs.result();
}

void HttpAsyncDownload::OnDispose() {
  if (operation) operation->Abort();
  // Changes nothing after a normal end, because the update has completed tcs before it calls
  // Dispose.
  tcs.TrySetResult(std::nullopt);
}

class HttpAsyncDownloadSystem : public UpdateSystem<HttpAsyncDownload> {
 public:
  void Update(HttpAsyncDownload* self) override {
    if (!self->operation) return;
    // Callbacks may dispose this object: hold what the remaining steps need.
    std::shared_ptr<engine::WebRequest> op = self->operation;
    engine::Ref<HttpAsyncDownload> alive(self);

    self->currentDownloadedBytes = op->downloadedBytes();
    // The callback gets the bytes added since the last update, not the total: totals of 1000 and
    // then 1500 report 1000 and then 500.
    if (self->downloadedBytes) self->downloadedBytes(self->currentDownloadedBytes - self->lastDownloadedBytes);
    self->lastDownloadedBytes = self->currentDownloadedBytes;
    if (!alive) return;

    const engine::WebRequestResult result = op->result();
    // Tested before isDone, so a failed request yields nothing even if it also counts as done.
    if (result == engine::WebRequestResult::ProtocolError || result == engine::WebRequestResult::ConnectionError) {
      if (self->error) self->error(std::to_string(op->responseCode()) + "|" + op->error());
      if (alive && self->updateProgress) self->updateProgress(1.0f);
      if (!alive) return;
      self->tcs.TrySetResult(std::nullopt);
      // Completing the result resumes its awaiter inside the call, and that code may dispose this
      // object, hence one more check.
      if (alive) self->Dispose();
    } else if (op->isDone()) {
      if (self->updateProgress) self->updateProgress(1.0f);
      if (!alive) return;
      self->tcs.TrySetResult(op->data());
      if (alive) self->Dispose();
    } else if (self->updateProgress) {
      self->updateProgress(op->downloadProgress());
    }
  }
};
KERNEL_SYSTEM(HttpAsyncDownloadSystem);

VESK_REGISTER_TYPE(HttpAsyncDownload, WorkBehaviour);

}  // namespace framework
