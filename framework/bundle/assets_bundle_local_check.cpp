// The checks of the stored bundles against the streaming assets shipped with the
// program: copy the missing ones, clear files the manifest does not know, refresh
// the ones whose hash differs.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundles/asset_bundle.h"
#include "engine/core/log.h"
#include "engine/crypto/crypto.h"
#include "engine/device/application.h"
#include "engine/device/file_replace.h"
#include "engine/net/web_request.h"
#include "framework/assets/assets_manager.h"
#include "framework/bundle/assets_bundle_async_check.h"
#include "framework/bundle/assets_bundle_check.h"
#include "framework/net/runtime.h"

namespace framework {
namespace {

namespace fs = std::filesystem;

constexpr auto kReadTimeout = std::chrono::seconds(15);

bool IsWebAddress(const std::string& place) {
  return place.rfind("http://", 0) == 0 || place.rfind("https://", 0) == 0;
}

// A manifest may come from a downloaded bundle: its names stay inside the bundle folder.
bool Accept(const std::string& name) {
  if (IsSafeBundlePath(name)) return true;
  engine::Debug::LogError("bundle name refused, it would leave the bundle folder: " + name);
  return false;
}

std::string StoredPath(const std::string& name) { return Runtime::BundleFolder() + "/" + name; }

// The bytes of a streaming asset, waited for here; nothing when the read failed.
std::optional<std::string> ReadStreamingAsset(const std::string& name) {
  const std::string place = AssetsBundleCheck::StreamingAssetsPlace();
  if (!IsWebAddress(place)) {
    std::ifstream in(place + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
  }
  auto request = engine::WebRequest::Get(place + "/" + name);
  request->timeout = static_cast<int>(kReadTimeout.count());
  request->SendWebRequest();
  // The request's own time-out runs on the engine clock, which stands still while this
  // thread waits: the wall clock bounds the wait as well.
  const auto deadline = std::chrono::steady_clock::now() + kReadTimeout;
  while (!request->isDone()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      request->Abort();
      break;
    }
    engine::WebRequest::WaitForActivity(50);
  }
  if (request->result() != engine::WebRequestResult::Success) {
    engine::Debug::LogWarning("streaming asset " + name + " not read: " + request->error());
    return std::nullopt;
  }
  return std::string(request->data().begin(), request->data().end());
}

bool Store(const std::string& name, const std::string& bytes) {
  const fs::path path = StoredPath(name);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const std::string why = engine::ReplaceFile(path.string(), bytes);
  if (!why.empty()) engine::Debug::LogError(name + " not written: " + why);
  return why.empty();
}

}  // namespace

std::string AssetsBundleCheck::StreamingAssetsPlace() {
  return AssetsManager::streamingAssetsPath.empty() ? engine::Application::streamingAssetsPath()
                                                    : AssetsManager::streamingAssetsPath;
}

void AssetsBundleCheck::CheckAndroidCopyToLocal(const engine::AssetBundleManifest& manifest) {
  for (const std::string& name : manifest.GetAllAssetBundles()) {
    if (!Accept(name)) continue;
    std::error_code ec;
    if (fs::exists(StoredPath(name), ec)) continue;
    if (std::optional<std::string> bytes = ReadStreamingAsset(name)) Store(name, *bytes);
  }
}

void AssetsBundleCheck::ClearCache(const engine::AssetBundleManifest& manifest) {
  const fs::path root = Runtime::BundleFolder();
  std::vector<std::string> files;  // paths below the bundle folder, with '/'
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".bundle") {
      files.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  // A manifest bundle keeps exactly its own file: a name that merely occurs inside
  // another file's name ("a.bundle" in "data.bundle") must not spare that file.
  for (const std::string& name : manifest.GetAllAssetBundles()) {
    for (auto f = files.begin(); f != files.end(); ++f) {
      if (*f == name) {
        files.erase(f);
        break;
      }
    }
  }
  for (const std::string& left : files) {
    if (!fs::remove(root / left, ec) && ec) engine::Debug::LogError("could not delete " + left + ": " + ec.message());
  }
}

std::deque<std::string> AssetsBundleCheck::StaleLocalBundles(const AssetsBundleLocalHash& localHash,
                                                            const engine::AssetBundleManifest& manifest) {
  std::deque<std::string> stale;
  for (const std::string& name : manifest.GetAllAssetBundles()) {
    if (!Accept(name)) continue;
    const std::string path = StoredPath(name);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    std::optional<std::string> md5 = engine::crypto::Md5HexOfFile(path);
    if (md5 && SameHash(*md5, localHash.GetHash(name))) continue;
    engine::Debug::LogError(name + "需要更新");
    stale.push_back(name);
  }
  return stale;
}

bool AssetsBundleCheck::RefreshFromStreamingAssets(const std::string& name) {
  if (!Accept(name)) return false;
  std::optional<std::string> bytes = ReadStreamingAsset(name);
  if (!bytes || !Store(name, *bytes)) return false;
  engine::Debug::LogError(name + "更新完成");
  return true;
}

bool AssetsBundleCheck::CheckLocalBundleIntegrity(const AssetsBundleLocalHash& localHash,
                                                  const engine::AssetBundleManifest& manifest) {
  for (const std::string& name : StaleLocalBundles(localHash, manifest)) RefreshFromStreamingAssets(name);
  return true;
}

AsyncResult<bool> AssetsBundleCheck::CheckLocalBundleIntegrityAsync(AssetsBundleLocalHash localHash,
                                                                    const engine::AssetBundleManifest& manifest) {
  auto check = Create<AssetsBundleAsyncCheck>();
  AsyncResult<bool> checked = check->CheckAsync(localHash, manifest, nullptr);
  bool ok = co_await checked;
  check->Dispose();
  co_return ok;
}

}  // namespace framework
