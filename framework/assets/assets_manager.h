#pragma once
// The asset manager: assets from bundles by kind and name, on behalf of an owning
// logic object. Bundles are loaded once with their dependencies, counted once per
// owner and unloaded by ReleaseBundle when nothing counts them. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/bundles/asset_bundle.h"
#include "engine/core/type_registry.h"
#include "engine/resources/resources.h"
#include "framework/core/component.h"

namespace framework {

// The manager's errors (missing bundle, missing address); callers do not catch them.
class AssetsException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AssetBundleAddress {
  std::vector<std::string> indexes;
  // kind -> asset name -> [bundle index, atlas index or -1]
  std::map<std::string, std::map<std::string, std::vector<int>>> assetAddresses;
  std::map<std::string, std::string> sceneAddresses;
  std::vector<std::string> spriteAtlas;

  // Null on malformed text.
  static std::unique_ptr<AssetBundleAddress> Parse(const std::string& text);
  std::string ToJson() const;
};

class AssetsManager {
 public:
  // Build settings (the bundle check sets them from ProjectSetting).
  static bool useLocalBundle;
  static std::string remoteUrl;
  // The two candidate bundle folders: the streaming assets shipped with the program
  // and the downloaded bundles under the persistent data folder (the application's
  // folders when empty).
  static std::string streamingAssetsPath;
  static std::string framerworkPersistentDataPath;

  static std::string basePath;
  static std::shared_ptr<engine::AssetBundleManifest> bundleManifest;
  static AssetBundleAddress assetBundleAddress;
  static std::map<std::string, engine::Ref<engine::AssetBundle>> bundleCaches;
  static std::map<std::string, int32_t> refCount;
  static std::map<int64_t, std::vector<std::string>> refBundle;
  static std::map<std::string, std::vector<std::string>> refSceneBundle;

  static void Init();
  static void LoadAssetBundleManifest();
  static engine::AssetBundle* LoadBundle(const std::string& bundleName);
  static void LoadRefBundle(const std::string& bundleName);

  static std::string GetBundleName(const std::string& name, engine::Type type, int& atlasIndex);
  static std::string GetBundleName(const std::string& name, const std::string& typeName, int& atlasIndex);

  template <class T>
  static T* GetAsset(WorkBehaviour* behaviour, const std::string& assetName) {
    return dynamic_cast<T*>(GetAsset(behaviour, assetName, engine::TypeOf<T>()));
  }
  template <class T>
  static T* GetAsset(WorkBehaviour* behaviour, const std::string& assetName, std::string& name) {
    return dynamic_cast<T*>(GetAsset(behaviour, assetName, engine::TypeOf<T>(), name));
  }
  static engine::Object* GetAsset(WorkBehaviour* behaviour, const std::string& assetName, engine::Type type);
  static engine::Object* GetAsset(WorkBehaviour* behaviour, const std::string& assetName, engine::Type type,
                                  std::string& name);

  template <class T>
  static T* GetAssetRes(const std::string& assetName, engine::AssetBundle* bundle) {
    return bundle ? bundle->LoadAsset<T>(assetName) : nullptr;
  }
  // The sprite from the atlas in the bundle; throws when the atlas is absent.
  static engine::Sprite* GetAssetRes(const std::string& atlasName, const std::string& assetName,
                                     engine::AssetBundle* bundle);

  // The built-in resource at `path` if it is a T.
  template <class T>
  static T* Load(const std::string& path) {
    return engine::Resources::Load<T>(path);
  }

  static void AddBundleRef(WorkBehaviour* behaviour, const std::string& bundleName,
                           std::vector<std::string>& loadBundles);
  static void RemoveBundleRef(WorkBehaviour* behaviour, const std::string& bundleName);
  static void RemoveBundleRef(WorkBehaviour* behaviour);
  static void RemoveBundleRef(int64_t instanceID);

  // Loads the scene's bundle and counts it for the scene; the stored scene document
  // (null when the bundle lacks it) for the scene manager to build.
  static engine::SceneDocument* LoadScene(const std::string& sceneName);
  static void UnLoadScene(const std::string& sceneName);
  static void AddSceneBundleRef(const std::string& sceneName, const std::string& sceneBundleInstanceID);
  static void AddSceneBundleRef(const std::string& sceneName, const std::string& bundleName,
                                std::vector<std::string>& loadBundles);
  static void RemoveSceneBundleRef(const std::string& sceneName);

  static void ReleaseBundle();

  // Asynchronous forms: they neither use nor fill the cache and load no dependencies.
  static void LoadBundleAsync(const std::string& bundleName, std::function<void(engine::AssetBundle*)> done,
                              std::function<void(float)> updateProgress = {});
  template <class T>
  static void GetAssetAsync(WorkBehaviour* behaviour, const std::string& assetName, std::function<void(T*)> done) {
    GetAssetAsync(behaviour, assetName, engine::TypeOf<T>(),
                  [done = std::move(done)](engine::Object* o) { done(dynamic_cast<T*>(o)); });
  }
  static void GetAssetAsync(WorkBehaviour* behaviour, const std::string& assetName, engine::Type type,
                            std::function<void(engine::Object*)> done);

  // Unloads every cached bundle and forgets all state (a fresh process, for tests).
  static void Shutdown();

 private:
  static std::string BundleKey(engine::AssetBundle* bundle, const std::string& bundleName);
};

// Loads one bundle file asynchronously, reporting progress each frame.
class AssetsBundleAsyncLoad : public WorkBehaviour {
 public:
  std::shared_ptr<engine::AssetBundleCreateRequest> request;
  std::function<void(engine::AssetBundle*)> tcs;
  std::function<void(float)> updateProgress;
  void LoadFileAsync(const std::string& bundleName, std::function<void(float)> progress,
                     std::function<void(engine::AssetBundle*)> done);
};

}  // namespace framework
