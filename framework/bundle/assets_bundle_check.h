#pragma once
// The start-up bundle check: compare the stored bundles with the remote bundle list
// (MD5 of each file, on a pool thread) and fetch the missing or damaged ones.
//
// The stored bundles live in Runtime::BundleFolder(): entries of the downloaded
// list are confined to it, so no list can reach the save files beside it. A fetched
// bundle replaces the stored file only after its MD5 matched; a failed fetch leaves
// the old file as it was.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "framework/bundle/bundle_list.h"
#include "framework/net/async_result.h"

namespace engine {
class AssetBundleManifest;
}

namespace framework {

using BundleQueue = std::deque<BundleDetail>;

// Expected hashes of bundles by name.
class AssetsBundleLocalHash {
 public:
  std::map<std::string, std::string> hashs;
  // Keeps the first hash given for a name.
  void Add(const std::string& name, const std::string& hash) { hashs.emplace(name, hash); }
  // The hash, or the empty string.
  std::string GetHash(const std::string& name) const {
    auto it = hashs.find(name);
    return it == hashs.end() ? std::string() : it->second;
  }
};

class AssetsBundleCheck {
 public:
  // The entries of `android` whose file below `resourceRootPath` is missing or whose
  // MD5 differs, in list order. `progress` (if given) gets done/total after each
  // entry, on the calling thread; `cancel` (if given) ends the walk early. Error lines
  // go to `logError`, or to the engine log when it is empty (a pool thread hands
  // them to the main thread, where the log's listeners expect them).
  static BundleQueue CheckIntegrity(const std::string& resourceRootPath, const AssetsBundleDownloadInfo& downloadInfo,
                                    const std::function<void(float)>& progress,
                                    const std::atomic<bool>* cancel = nullptr,
                                    const std::function<void(const std::string&)>& logError = nullptr);

  // Fetches each queued bundle in turn from the remote bundle address; true when every
  // one arrived and matched its hash.
  static AsyncResult<bool> FixResouces(std::string resourceRootPath, BundleQueue bundles,
                                       std::function<void(float)> progress,
                                       std::function<void(uint64_t)> downloadedBytes);

  // Downloads the list (15 s) and runs CheckIntegrity on a pool thread; nothing when no
  // list was obtained. `progress` is called on the main thread.
  static AsyncResult<std::optional<BundleQueue>> CheckBundle(std::function<void(float)> progress);
  // FixResouces over the bundle folder; logs "修复失败" when it fails.
  static AsyncResult<bool> RepairBundle(BundleQueue downloadQueue, std::function<void(float)> progress,
                                        std::function<void(uint64_t)> donwloadedBytes);

  // Checks of the stored bundles against the copies shipped in the streaming assets
  // (nothing in the game calls them). Bundle names come from `manifest`; the stored
  // files are those of the bundle folder, and a name that would leave it is refused.
  // A streaming asset is read through a web request when the streaming-assets place is
  // a web address (as on a device, where they sit inside the package), else from the
  // folder; each read is waited for on the calling thread.
  //
  // Copies each manifest bundle missing from the bundle folder out of the streaming assets.
  static void CheckAndroidCopyToLocal(const engine::AssetBundleManifest& manifest);
  // Deletes every "*.bundle" file below the bundle folder that is none of the manifest's
  // bundles (a file is the manifest's bundle when its path below the folder is the name).
  static void ClearCache(const engine::AssetBundleManifest& manifest);
  // The manifest bundles stored in the bundle folder whose MD5 differs from their
  // expected hash, each logged with "需要更新", in manifest order.
  static std::deque<std::string> StaleLocalBundles(const AssetsBundleLocalHash& localHash,
                                                   const engine::AssetBundleManifest& manifest);
  // Replaces one stored bundle by its streaming-assets copy ("更新完成" once written).
  static bool RefreshFromStreamingAssets(const std::string& name);
  // Refreshes every stale bundle at once; true.
  static bool CheckLocalBundleIntegrity(const AssetsBundleLocalHash& localHash,
                                        const engine::AssetBundleManifest& manifest);
  // The same through an AssetsBundleAsyncCheck: the stale bundles are found at once and
  // refreshed in its next update; `manifest` is read before this returns.
  static AsyncResult<bool> CheckLocalBundleIntegrityAsync(AssetsBundleLocalHash localHash,
                                                          const engine::AssetBundleManifest& manifest);
  // Where the streaming assets are read from: the asset manager's folder when set,
  // else the application's; a web address is read by request.
  static std::string StreamingAssetsPlace();
};

}  // namespace framework
