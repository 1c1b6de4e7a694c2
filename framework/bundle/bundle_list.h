#pragma once
// The bundle list "bundlelist.json" published beside the remote bundles, and the
// rule that keeps its paths inside the bundle folder.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace framework {

struct BundleDetail {
  std::string url;   // path relative to the bundle folder
  std::string name;  // for log lines
  std::string hash;  // MD5 of the file, 32 hex digits
  int64_t size = 0;  // not read
};

struct AssetsBundleDownloadInfo {
  std::vector<BundleDetail> windows;
  std::vector<BundleDetail> android;  // the bundles the check compares
  std::vector<BundleDetail> ios;

  // A missing member reads as an empty list; nothing when the text is no bundle list
  // (also when a member has the wrong kind or a size out of the 64-bit range).
  static std::optional<AssetsBundleDownloadInfo> Parse(const std::string& text);
  std::string ToJson() const;
};

// The list comes from the network: an entry may only name a file below the bundle
// folder. A safe path is relative, uses '/' only, has no empty, "." or ".." part and
// no drive or other ':' prefix.
bool IsSafeBundlePath(const std::string& path);
// A name is only logged, but is held to the same rule against absolute and ".." forms.
bool IsSafeBundleName(const std::string& name);
// Whether the entry may be checked and stored; the refusal goes to `logError`
// (the engine log's error line when empty).
bool AcceptBundleEntry(const BundleDetail& entry, const std::function<void(const std::string&)>& logError = nullptr);

// Whether every entry the check reads (`android`) may be checked and stored; each
// refusal is logged as AcceptBundleEntry does. One refused entry refuses the list.
bool AcceptBundleList(const AssetsBundleDownloadInfo& list,
                      const std::function<void(const std::string&)>& logError = nullptr);

// MD5 texts compare without regard to case: a list written in upper case still
// matches the file.
bool SameHash(const std::string& a, const std::string& b);

}  // namespace framework
