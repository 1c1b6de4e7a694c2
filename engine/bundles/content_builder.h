#pragma once
// The content build: reads a content folder's "bundles.json" and writes the bundles,
// the manifest bundle "StreamingAssets" (asset "AssetBundleManifest"), the address book
// "config/abconfig.bundle" (text asset "assetsbundle"), "bundlelist.json" with MD5
// hashes and sizes, and copies the folder "resources/" into the built-in resources.
//
// bundles.json, then every bundles/*.json in name order (each the same form):
//   {"bundles": [{"name": "ui/loading.bundle", "deps": ["common/atlas.bundle"], "scenes": false,
//                 "assets": [{"kind": "Template", "name": "X", "file": "templates/X.json"},
//                            {"kind": "Sprite", "name": "bg", "generate": {"shape": "rect",
//                             "size": [64, 64], "color": [1, 0, 0, 1]}, "atlas": "common"},
//                            {"kind": "AudioClip", "name": "click", "generate": {"tone": 440, "seconds": 0.1}},
//                            {"kind": "SpriteAtlas", "name": "common"}, ...]}]}
// A sprite with "atlas" is packed into that atlas; the address book lists it under its
// own bundle with the atlas's index.
#include <string>
#include <vector>

namespace engine {

struct ContentBuildResult {
  bool ok = false;
  std::vector<std::string> errors;
  std::vector<std::string> written;  // bundle names, in order
};

ContentBuildResult BuildContent(const std::string& sourceFolder, const std::string& streamingFolder,
                                const std::string& resourcesFolder);

}  // namespace engine
