#pragma once
// Writes a bundle file: the assets' files and the index "bundle.json" in a zip.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class BundleWriter {
 public:
  void SetName(std::string name) { name_ = std::move(name); }
  void SetScenes(bool scenes) { scenes_ = scenes; }
  // An asset: its file in the bundle and any extra index members (pivot, sprites ...).
  void AddAsset(const std::string& kind, const std::string& name, const std::string& pathInBundle,
                std::string bytes, nlohmann::json meta = nlohmann::json::object());
  // A file no index entry names by itself (a material's texture).
  void AddFile(const std::string& pathInBundle, std::string bytes);
  // Written to a temporary file beside `filePath`, then renamed over it.
  bool Write(const std::string& filePath, std::string* error = nullptr) const;

 private:
  std::string name_;
  bool scenes_ = false;
  nlohmann::json assets_ = nlohmann::json::array();
  std::map<std::string, std::string> files_;
};

}  // namespace engine
