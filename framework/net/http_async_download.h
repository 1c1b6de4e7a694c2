#pragma once
// One web download driven by the frame loop: a logic object whose update system polls
// its request once per frame, reports the bytes and progress through the optional
// callbacks, completes its result once (the body, or nothing on failure) and then
// disposes itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/web_request.h"
#include "framework/core/component.h"
#include "framework/net/async_result.h"

namespace framework {

using Bytes = std::vector<uint8_t>;
using DownloadResult = std::optional<Bytes>;

class HttpAsyncDownload : public WorkBehaviour {
 public:
  std::shared_ptr<engine::WebRequest> operation;
  AsyncResultSource<DownloadResult> tcs;
  std::function<void(float)> updateProgress;
  std::function<void(uint64_t)> downloadedBytes;
  std::function<void(const std::string&)> error;
  uint64_t currentDownloadedBytes = 0;
  uint64_t lastDownloadedBytes = 0;

  AsyncResult<DownloadResult> DownloadAsync(const std::string& uri, int timeout,
                                            std::function<void(float)> updateProgress,
                                            std::function<void(uint64_t)> downloadedBytes,
                                            std::function<void(const std::string&)> error);
  // The same as a POST of `bytes` as raw bytes.
  AsyncResult<DownloadResult> DownloadAsync(const std::string& uri, const Bytes& bytes, int timeout,
                                            std::function<void(float)> updateProgress,
                                            std::function<void(uint64_t)> downloadedBytes,
                                            std::function<void(const std::string&)> error);

  // Disposed before its request ended (its Kernel replaced, the program closing):
  // the request stops and the result completes with nothing, so no awaiter hangs.
  void OnDispose() override;

 private:
  AsyncResult<DownloadResult> Send(std::shared_ptr<engine::WebRequest> request, int timeout,
                                   std::function<void(float)> updateProgress,
                                   std::function<void(uint64_t)> downloadedBytes,
                                   std::function<void(const std::string&)> error);
};

}  // namespace framework
