/*
 * Finds missing or damaged bundles by hash and downloads replacements. CheckBundle fetches and
 * validates the remote list, then hands it to an AssetsBundleAsyncCheck, which runs CheckIntegrity
 * on a thread and yields the queue of bad entries. RepairBundle passes such a queue to
 * FixResouces, which downloads one entry at a time, verifies it in memory and only then replaces
 * the stored file. A bad entry does not stop either walk.
 */
#include "framework/bundle/assets_bundle_check.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/crypto/crypto.h"
#include "engine/device/file_replace.h"
#include "framework/bundle/assets_bundle_async_check.h"
#include "framework/bundle/project_setting.h"
#include "framework/net/http_request.h"
#include "framework/net/runtime.h"

namespace framework {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeoutSeconds = 15;

// The bytes of roughly the last second of frame time, shared by the downloads of one
// repair: fed each frame by the downloads, it reports once a second has gathered.
struct SpeedMeter {
  std::function<void(uint64_t)> report;
  uint64_t total = 0;
  uint64_t reported = 0;
  float timer = 0;

  // The timer is tested before this frame's time is added. At 0.25 s per call the fifth call
  // reports the bytes of five calls, and the ninth those of the next four.
  void Add(uint64_t bytes) {
    total += bytes;
    if (timer >= 1.0f) {
      if (report) report(total - reported);
      reported = total;
      timer = 0;
    }
    timer += engine::Time::deltaTime();
  }
};

}  // namespace

// After a cancel the returned queue covers just the entries reached so far.
BundleQueue AssetsBundleCheck::CheckIntegrity(const std::string& resourceRootPath,
                                              const AssetsBundleDownloadInfo& downloadInfo,
                                              const std::function<void(float)>& progress,
                                              const std::atomic<bool>* cancel,
                                              const std::function<void(const std::string&)>& logError) {
  auto error = [&logError](const std::string& line) {
    if (logError) {
      logError(line);
    } else {
      engine::Debug::LogError(line);
    }
  };
  BundleQueue queue;
  const auto& list = downloadInfo.android;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Tested between entries, so a cancel waits for the file being hashed to finish.
    if (cancel && cancel->load()) break;
    const BundleDetail& entry = list[i];
    // A refused entry is left out of the queue, but still advances the progress below.
    if (AcceptBundleEntry(entry, logError)) {
      const std::string path = resourceRootPath + "/" + entry.url;
      std::error_code ec;
      // The error_code form does not throw; a path that cannot be examined gives false and is
      // queued as missing.
      if (fs::is_regular_file(path, ec)) {
        // A file that cannot be read counts as damaged: the repair replaces it.
        std::optional<std::string> md5 = engine::crypto::Md5HexOfFile(path);
        if (!md5 || !SameHash(*md5, entry.hash)) {
          error(entry.name + "损坏需要重新下载");
          queue.push_back(entry);
        }
      } else {
        error(entry.name + "不存在");
        queue.push_back(entry);
      }
    }
    if (progress) progress(static_cast<float>(i + 1) / static_cast<float>(list.size()));
  }
  return queue;
}

// The parameters are taken by value because the coroutine uses them after suspending, when a
// caller's references might be gone.
AsyncResult<bool> AssetsBundleCheck::FixResouces(std::string resourceRootPath, BundleQueue bundles,
                                                 std::function<void(float)> progress,
                                                 std::function<void(uint64_t)> downloadedBytes) {
  const std::string base = EditorHelper::GetBuildSetting().RemoteUrl + "/Android/StreamingAssets/";
  // Taken before the loop empties the queue, as the progress divides by it.
  const std::size_t total = bundles.size();
  std::size_t done = 0;
  bool result = true;
  // Shared because each download callback holds the meter too, and byte counts accumulate across
  // the whole queue.
  auto meter = std::make_shared<SpeedMeter>();
  meter->report = std::move(downloadedBytes);
  while (!bundles.empty()) {
    BundleDetail entry = std::move(bundles.front());
    bundles.pop_front();
    if (!AcceptBundleEntry(entry)) {
      result = false;
    } else {
      // The entry's url serves both as the path below the root and as the suffix of the remote
      // address, so "a/b.bundle" is stored in folder a, which may not exist yet.
      const fs::path path = fs::path(resourceRootPath) / entry.url;
      std::error_code ec;
      fs::create_directories(path.parent_path(), ec);
      AsyncResult<DownloadResult> download =
          HttpRequest::Download(base + entry.url, kTimeoutSeconds, nullptr, [meter](uint64_t n) { meter->Add(n); });
      DownloadResult body = co_await download;
      // A failed or empty download marks the whole repair as failed, yet the loop goes on to fetch
      // the remaining bundles.
      if (!body || body->empty()) {
        result = false;
      } else {
        std::string_view bytes(reinterpret_cast<const char*>(body->data()), body->size());
        if (!SameHash(engine::crypto::Md5Hex(bytes, false), entry.hash)) {
          engine::Debug::LogError(entry.name + "下载失败");
          // The stored file has not been touched at this point, so a mismatch leaves it in place.
          result = false;
        } else if (std::string why = engine::ReplaceFile(path.string(), bytes); !why.empty()) {
          engine::Debug::LogError(entry.name + "下载失败: " + why);
          result = false;
        }
      }
    }
    // Failures count as done, so progress reaches 1 even when the result is false.
    ++done;
    if (progress) progress(static_cast<float>(done) / static_cast<float>(total));
  }
  co_return result;
}

// Nothing means no verdict was reached; an empty queue means the check found nothing to repair.
// Callers must keep the two apart.
AsyncResult<std::optional<BundleQueue>> AssetsBundleCheck::CheckBundle(std::function<void(float)> progress) {
  const std::string url = EditorHelper::GetBuildSetting().RemoteUrl + "/bundlelist.json";
  AsyncResult<DownloadResult> download = HttpRequest::Download(
      url, kTimeoutSeconds, nullptr, nullptr, [](const std::string& e) { engine::Debug::LogError(e); });
  DownloadResult body = co_await download;
  if (!body || body->empty()) co_return std::nullopt;
  std::optional<AssetsBundleDownloadInfo> list = AssetsBundleDownloadInfo::Parse(std::string(body->begin(), body->end()));
  if (!list) {
    engine::Debug::LogError("bundlelist.json: the list is malformed");
    co_return std::nullopt;
  }
  // An entry that would leave the bundle folder makes the whole list untrusted.
  if (!AcceptBundleList(*list)) {
    engine::Debug::LogError("bundlelist.json: the list names a path outside the bundle folder");
    co_return std::nullopt;
  }
  auto check = Create<AssetsBundleAsyncCheck>();
  // The list is moved into the check and must not be used afterwards. The check disposes itself
  // once its result is set, so no cleanup follows.
  AsyncResult<std::optional<BundleQueue>> checked =
      check->CheckAsync(Runtime::BundleFolder(), std::move(*list), std::move(progress));
  // This is also nothing when the check was disposed before it finished.
  std::optional<BundleQueue> queue = co_await checked;
  co_return queue;
}

AsyncResult<bool> AssetsBundleCheck::RepairBundle(BundleQueue downloadQueue, std::function<void(float)> progress,
                                                  std::function<void(uint64_t)> donwloadedBytes) {
  // The queue and callbacks are moved on, leaving this coroutine just the final verdict to log and
  // return.
  AsyncResult<bool> fixed =
      FixResouces(Runtime::BundleFolder(), std::move(downloadQueue), std::move(progress), std::move(donwloadedBytes));
  bool ok = co_await fixed;
  if (!ok) engine::Debug::LogError("修复失败");
  co_return ok;
}

}  // namespace framework
