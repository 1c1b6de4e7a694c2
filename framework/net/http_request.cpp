/*
 * Gives each download its own HttpAsyncDownload and turns byte counts into speed text. Both
 * Download overloads return the awaitable result of the object they create; its update system then
 * drives it and it disposes itself, so no pointer to it is kept here. CovertSize is independent of
 * the downloads.
 */
#include "framework/net/http_request.h"

#include <cstdio>

namespace framework {

AsyncResult<DownloadResult> HttpRequest::Download(const std::string& uri, int timeout,
                                                  std::function<void(float)> progress,
                                                  std::function<void(uint64_t)> downloadedBytes,
                                                  std::function<void(const std::string&)> error) {
  auto download = Create<HttpAsyncDownload>();
  return download->DownloadAsync(uri, timeout, std::move(progress), std::move(downloadedBytes), std::move(error));
}

AsyncResult<DownloadResult> HttpRequest::Download(const std::string& uri, const Bytes& postBytes, int timeout,
                                                  std::function<void(float)> progress,
                                                  std::function<void(uint64_t)> downloadedBytes,
                                                  std::function<void(const std::string&)> error) {
  auto download = Create<HttpAsyncDownload>();
  return download->DownloadAsync(uri, postBytes, timeout, std::move(progress), std::move(downloadedBytes),
                                 std::move(error));
}

std::string HttpRequest::CovertSize(uint64_t bytes) {
  constexpr double kKb = 1024.0, kMb = kKb * 1024.0, kGb = kMb * 1024.0;
  const double b = static_cast<double>(bytes);
  // "%.2f" under the C locale: the program never switches the numeric locale.
  char text[64];
  // The unit is chosen from the unrounded count, in steps of 1024: 1023 gives "1023B/s", 1536
  // gives "1.50Kb/s", and 1048575, still below kMb, gives "1024.00Kb/s".
  if (b < kKb) {
    std::snprintf(text, sizeof text, "%lluB/s", static_cast<unsigned long long>(bytes));
  } else if (b < kMb) {
    std::snprintf(text, sizeof text, "%.2fKb/s", b / kKb);
  } else if (b < kGb) {
    std::snprintf(text, sizeof text, "%.2fMB/s", b / kMb);
  } else {
    std::snprintf(text, sizeof text, "%.2fGB/s", b / kGb);
  }
  return text;
}

}  // namespace framework
