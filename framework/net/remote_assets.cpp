/*
 * Downloads a JSON version document, parses it into _version and answers questions about the
 * running application from it. Init fills _version; as long as that is empty, the lookups find no
 * platform and answer false, an empty string or Unknown. They share CurrentPlatform, which picks
 * the entry for the platform the program runs on.
 */
#include "framework/net/remote_assets.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "framework/net/http_request.h"
#include "framework/net/runtime.h"

namespace framework {
namespace {

using nlohmann::json;

// The pointer reaches into _version, so it must not be kept across an Init, which replaces the
// document.
const PlatformInfo* CurrentPlatform() {
  if (!RemoteAssets::_version) return nullptr;
  const auto& platforms = RemoteAssets::_version->platform;
  auto it = platforms.find(RuntimePlatformName(Runtime::GetPlatform()));
  return it == platforms.end() ? nullptr : &it->second;
}

// A missing or null list reads as empty; a value of another type throws a json exception, which
// Parse turns into nothing.
std::vector<std::string> Strings(const json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? std::vector<std::string>{} : it->get<std::vector<std::string>>();
}

}  // namespace

std::optional<Version> RemoteAssets::_version;

std::optional<Version> Version::Parse(const std::string& text) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  Version v;
  // One field of the wrong type refuses the whole document, so a half-read version never reaches
  // the caller.
  try {
    auto platforms = doc.find("platform");
    // An object without platforms is still accepted, as a version with no entries.
    if (platforms == doc.end() || platforms->is_null()) return v;
    for (const auto& [name, p] : platforms->items()) {
      PlatformInfo info;
      info.latest = p.value("latest", std::string());
      info.runnable = Strings(p, "runnable");
      info.obsolete = Strings(p, "obsolete");
      if (auto a = p.find("assets"); a != p.end() && !a->is_null()) {
        for (const auto& [appVersion, keys] : a->items()) {
          for (const auto& [key, d] : keys.items()) {
            info.assets[appVersion][key] = AssetDownloadInfo{d.value("path", std::string()), d.value("hash", std::string())};
          }
        }
      }
      v.platform[name] = std::move(info);
    }
  } catch (const json::exception&) {
    return std::nullopt;
  }
  return v;
}

AsyncResult<bool> RemoteAssets::Init(const std::string& uri, std::function<void()> success,
                                     std::function<void(const std::string&)> error) {
  AsyncResult<DownloadResult> download = HttpRequest::Download(uri, 15, nullptr, nullptr, std::move(error));
  DownloadResult body = co_await download;
  if (!body) co_return false;
  std::optional<Version> parsed = Version::Parse(std::string(body->begin(), body->end()));
  if (!parsed) throw std::runtime_error("RemoteAssets: the version document is malformed");
  // Stored before success runs, so the callback can already use the lookups.
  _version = std::move(parsed);
  if (success) success();
  co_return true;
}

bool RemoteAssets::GetAssetDownloadInfo(const std::string& assetKey, AssetDownloadInfo& downloadInfo) {
  const PlatformInfo* p = CurrentPlatform();
  if (!p) return false;
  auto v = p->assets.find(Runtime::GetVersion());
  if (v == p->assets.end()) return false;
  auto k = v->second.find(assetKey);
  if (k == v->second.end()) return false;
  // Written only on a full match; on a false return the caller's value is untouched.
  downloadInfo = k->second;
  return true;
}

std::string RemoteAssets::GetLatestVersion() {
  const PlatformInfo* p = CurrentPlatform();
  return p ? p->latest : std::string();
}

ApplicationStatus RemoteAssets::GetApplicationStatus() {
  const PlatformInfo* p = CurrentPlatform();
  if (!p) return ApplicationStatus::Unknown;
  const std::string version = Runtime::GetVersion();
  auto holds = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), version) != list.end();
  };
  // The order settles overlaps: a version that is both latest and listed as obsolete counts as
  // Latest. Versions are compared as exact text, so "1.2" does not match "1.2.0".
  if (version == p->latest) return ApplicationStatus::Latest;
  if (holds(p->runnable)) return ApplicationStatus::Runnable;
  if (holds(p->obsolete)) return ApplicationStatus::Obsolete;
  return ApplicationStatus::Unknown;
}

}  // namespace framework
