// The downloaded bundle list on any text: it parses or is refused; an entry that the
// path rule accepts names a file inside the bundle folder; a list survives writing.
#include <filesystem>
#include <string>

#include "framework/bundle/bundle_list.h"
#include "fuzz/fuzz_target.h"

namespace {

// Order counts here: two lists with the same entries in another sequence are different. The size
// test comes first so that indexing b inside the loop stays in range.
bool SameList(const std::vector<framework::BundleDetail>& a, const std::vector<framework::BundleDetail>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].url != b[i].url || a[i].name != b[i].name || a[i].hash != b[i].hash || a[i].size != b[i].size) {
      return false;
    }
  }
  return true;
}

}  // namespace

VESK_FUZZ_TARGET(bundle_list) {
  vesk_fuzz::QuietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<framework::AssetsBundleDownloadInfo> list = framework::AssetsBundleDownloadInfo::Parse(text);
  if (!list) return 0;
  const std::filesystem::path root = "/vesk/bundles";
  for (const framework::BundleDetail& entry : list->android) {
    if (!framework::AcceptBundleEntry(entry, [](const std::string&) {})) continue;
    // Appending an absolute url would replace the root altogether, and normalising folds away dot
    // segments, so both kinds of escape show up in the stored path.
    const std::filesystem::path stored = (root / entry.url).lexically_normal();
    const auto rel = stored.lexically_relative(root);
    // For example, "../x" is stored as "/vesk/x", whose relative form "../x" begins with ".." and
    // fails, while "a/../b" gives "b" and passes.
    vesk_fuzz::Check(!rel.empty() && *rel.begin() != "..", "an accepted path leaves the bundle folder");
    vesk_fuzz::Check(stored.parent_path().string().rfind(root.string(), 0) == 0, "an accepted path leaves the bundle folder");
  }
  // The round trip starts from the parsed list, not from the input text, so differences in layout
  // between the two texts don't matter.
  std::optional<framework::AssetsBundleDownloadInfo> back = framework::AssetsBundleDownloadInfo::Parse(list->ToJson());
  vesk_fuzz::Check(back && SameList(back->windows, list->windows) && SameList(back->android, list->android) &&
                       SameList(back->ios, list->ios),
                   "a bundle list does not survive writing");
  return 0;
}
