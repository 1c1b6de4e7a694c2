#pragma once
// The remote version document: per platform the latest, still runnable and obsolete
// application versions and the assets to download per version.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/net/async_result.h"

namespace framework {

enum class ApplicationStatus { Unknown = 0, Latest = 1, Runnable = 2, Obsolete = 3 };

struct AssetDownloadInfo {
  std::string path;
  std::string hash;
};

struct PlatformInfo {
  std::string latest;
  std::vector<std::string> runnable;
  std::vector<std::string> obsolete;
  // application version -> asset key -> download
  std::map<std::string, std::map<std::string, AssetDownloadInfo>> assets;
};

struct Version {
  std::map<std::string, PlatformInfo> platform;  // keyed by RuntimePlatform member name
  // Nothing when the text is not a version document.
  static std::optional<Version> Parse(const std::string& text);
};

class RemoteAssets {
 public:
  static std::optional<Version> _version;

  // Downloads and reads the document (15 s). A failed download has already told
  // `error`; a body that is no version document ends the result with an error.
  // Either way `_version` stays as it was.
  static AsyncResult<bool> Init(const std::string& uri, std::function<void()> success,
                                std::function<void(const std::string&)> error);
  static bool GetAssetDownloadInfo(const std::string& assetKey, AssetDownloadInfo& downloadInfo);
  static std::string GetLatestVersion();
  static ApplicationStatus GetApplicationStatus();
};

}  // namespace framework
