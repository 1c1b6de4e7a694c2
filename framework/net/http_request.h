#pragma once
// Downloads of one address as an awaitable body: each call makes one HttpAsyncDownload.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/net/http_async_download.h"

namespace framework {

class HttpRequest {
 public:
  // An HTTP GET; `timeout` in whole seconds; each callback may be empty. The result
  // is the body, or nothing when the request failed.
  static AsyncResult<DownloadResult> Download(const std::string& uri, int timeout,
                                              std::function<void(float)> progress = nullptr,
                                              std::function<void(uint64_t)> downloadedBytes = nullptr,
                                              std::function<void(const std::string&)> error = nullptr);
  // The same as an HTTP POST of `postBytes` as raw bytes.
  static AsyncResult<DownloadResult> Download(const std::string& uri, const Bytes& postBytes, int timeout,
                                              std::function<void(float)> progress = nullptr,
                                              std::function<void(uint64_t)> downloadedBytes = nullptr,
                                              std::function<void(const std::string&)> error = nullptr);

  // The speed text of a byte count per second: "<n>B/s", "<x.xx>Kb/s", "MB/s", "GB/s".
  static std::string CovertSize(uint64_t bytes);
};

}  // namespace framework
