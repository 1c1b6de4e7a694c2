#pragma once
// Asset bundles: zip files of assets by kind and name, with an index "bundle.json":
//   {"scenes": false, "assets": [{"kind": "Sprite", "name": "hero", "path": "sprites/hero.png",
//                                 "pivot": [0.5, 0.5], "pixelsPerUnit": 100}, ...]}
// Kinds are the registry names of the asset classes: "Template", "Sprite", "Texture2D",
// "SpriteAtlas", "AudioClip", "TextAsset", "Material", "AssetBundleManifest", and "scene"
// for scene documents. Assets are decoded on first request and owned by the bundle:
// unloading it with its assets leaves every Ref to them null.
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/templates/template.h"

namespace engine {

// For every bundle, all bundles it depends on, directly or not.
class AssetBundleManifest : public Object {
 public:
  static std::shared_ptr<AssetBundleManifest> Parse(const std::string& text);
  std::string ToJson() const;
  std::vector<std::string> GetAllAssetBundles() const;
  // Empty for a bundle the manifest does not know.
  const std::vector<std::string>& GetAllDependencies(const std::string& bundleName) const;

  std::map<std::string, std::vector<std::string>> dependencies;
};

class AssetBundle : public Object {
 public:
  struct Entry {
    std::string kind;
    std::string name;
    std::string path;
    nlohmann::json meta;
  };

  ~AssetBundle() override;

  // The bundle at `path`; null (with a logged error) when the file is missing or broken.
  static AssetBundle* LoadFromFile(const std::string& path);
  static AssetBundle* LoadFromMemory(std::string bytes, const std::string& sourceName);
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  bool isStreamedSceneAssetBundle() const { return scenes_; }
  const std::string& path() const { return path_; }

  // The asset of that kind and name, decoded on first request; null when absent.
  Object* LoadAsset(const std::string& assetName, const std::string& kind);
  Object* LoadAsset(const std::string& assetName, Type type) { return LoadAsset(assetName, type->Name()); }
  template <class T>
  T* LoadAsset(const std::string& assetName) {
    return dynamic_cast<T*>(LoadAsset(assetName, TypeOf<T>()));
  }
  // A shared hold on the asset that outlives the bundle's unloading.
  template <class T>
  std::shared_ptr<T> LoadAssetShared(const std::string& assetName) {
    return std::dynamic_pointer_cast<T>(LoadShared(assetName, TypeOf<T>()->Name()));
  }
  bool Contains(const std::string& assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  // The stored scene of that name, or null.
  SceneDocument* LoadScene(const std::string& sceneName) {
    return dynamic_cast<SceneDocument*>(LoadAsset(sceneName, "scene"));
  }
  const std::vector<Entry>& entries() const { return entries_; }

  // Drops the bundle (this object is gone afterwards); with unloadAllLoadedObjects
  // the assets decoded from it go too.
  void Unload(bool unloadAllLoadedObjects);

  // The raw bytes of a file in the bundle; false when missing.
  bool ReadFile(const std::string& pathInBundle, std::string& out) const;

 private:
  AssetBundle() = default;
  static AssetBundle* Open(std::string bytes, const std::string& sourceName);
  std::shared_ptr<Object> LoadShared(const std::string& assetName, const std::string& kind);
  std::shared_ptr<Object> Decode(const Entry& e);
  Object* ResolveForTemplate(const std::string& kind, const std::string& name);

  struct Zip;
  std::unique_ptr<Zip> zip_;
  std::string path_;
  bool scenes_ = false;
  std::vector<Entry> entries_;
  std::map<std::pair<std::string, std::string>, std::size_t> byKey_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Object>> loaded_;
};

// An asynchronous bundle load: the file is read on a worker thread; the bundle is
// made on the main thread when isDone() is first seen true.
class AssetBundleCreateRequest {
 public:
  explicit AssetBundleCreateRequest(std::string path);
  ~AssetBundleCreateRequest();
  bool isDone();
  float progress() const { return isDone_ ? 1.0f : progress_.load() * 0.99f; }
  // Null until done, and when the load failed.
  AssetBundle* assetBundle() const { return bundle_.Get(); }

 private:
  std::string path_;
  std::atomic<float> progress_{0};
  std::future<std::pair<bool, std::string>> read_;
  bool isDone_ = false;
  Ref<AssetBundle> bundle_;
};

std::shared_ptr<AssetBundleCreateRequest> LoadAssetBundleAsync(const std::string& path);

}  // namespace engine
