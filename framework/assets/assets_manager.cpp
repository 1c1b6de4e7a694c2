/*
 * Finds the bundle that holds an asset or scene through an address book, loads it with its
 * dependencies into a shared cache and counts who uses it. Init comes first: it picks the base
 * folder, loads the manifest, then reads the address book out of a config bundle. A request
 * resolves a name to a bundle, loads the bundle and then notes it in the list of its owner or
 * scene, raising refCount once per list. Dropping an owner or scene only lowers the counts; the
 * unloading waits for ReleaseBundle. The asynchronous requests go through a logic object that is
 * polled until its file is loaded.
 */
#include "framework/assets/assets_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/device/application.h"
#include "framework/core/kernel.h"
#include "framework/core/systems.h"

namespace framework {
namespace {

using nlohmann::json;

bool Holds(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Falls back to a static empty list while no manifest is loaded, so the returned reference stays
// valid and loading goes on without dependencies.
const std::vector<std::string>& Dependencies(const std::string& bundleName) {
  static const std::vector<std::string> none;
  return AssetsManager::bundleManifest ? AssetsManager::bundleManifest->GetAllDependencies(bundleName) : none;
}

// Counts `bundleName` and its dependencies once for the holder's list.
void AddRef(std::vector<std::string>& holder, const std::string& bundleName, std::vector<std::string>& loadBundles) {
  // `loadBundles` marks what this walk has visited, which ends cycles: with A needing B and B
  // needing A, the second visit to A returns here and each is counted once.
  if (Holds(loadBundles, bundleName)) return;
  loadBundles.push_back(bundleName);
  // Copied: the walk may not change the manifest, but keep it independent of it.
  const std::vector<std::string> deps = Dependencies(bundleName);
  for (const std::string& d : deps) AddRef(holder, d, loadBundles);
  // The holder's own list keeps names unique across calls. An owner that asks for the same bundle
  // ten times adds 1 to its count, while two owners add 2. The check comes after the walk, so the
  // dependencies are visited even when the bundle itself is already listed.
  if (Holds(holder, bundleName)) return;
  holder.push_back(bundleName);
  AssetsManager::refCount[bundleName] += 1;
}

// Lowers counts but leaves entries at zero for ReleaseBundle to collect. A name can lack an entry,
// because ReleaseBundle also erases the count of a bundle that was unloaded elsewhere while still
// listed.
void DropAll(std::vector<std::string>& list) {
  for (const std::string& name : list) {
    auto it = AssetsManager::refCount.find(name);
    if (it != AssetsManager::refCount.end()) it->second -= 1;
  }
}

// Installed on load of the framework library: every disposed owner drops its references.
const bool installed = [] {
  WorkBehaviour::removeBundleRef = [](WorkBehaviour* owner) { AssetsManager::RemoveBundleRef(owner); };
  return true;
}();

}  // namespace

bool AssetsManager::useLocalBundle = true;
std::string AssetsManager::remoteUrl;
std::string AssetsManager::streamingAssetsPath;
std::string AssetsManager::framerworkPersistentDataPath;
std::string AssetsManager::basePath;
std::shared_ptr<engine::AssetBundleManifest> AssetsManager::bundleManifest;
AssetBundleAddress AssetsManager::assetBundleAddress;
// Keyed by BundleKey: the bundle name, or the instance ID as text for a streamed scene bundle.
// refCount must use the same keys, since ReleaseBundle looks up one with the other.
std::map<std::string, engine::Ref<engine::AssetBundle>> AssetsManager::bundleCaches;
std::map<std::string, int32_t> AssetsManager::refCount;
// The instance ID of an owner leads to the bundle names counted for it, dependencies included.
std::map<int64_t, std::vector<std::string>> AssetsManager::refBundle;
std::map<std::string, std::vector<std::string>> AssetsManager::refSceneBundle;

// Each section is optional, so "{}" gives an empty book. A section of the wrong shape, such as
// {"indexes": 5}, throws inside the conversion and the half-filled book is discarded.
std::unique_ptr<AssetBundleAddress> AssetBundleAddress::Parse(const std::string& text) {
  // With exceptions turned off here, bad syntax comes back as a discarded value instead of a
  // throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return nullptr;
  auto a = std::make_unique<AssetBundleAddress>();
  try {
    if (doc.contains("indexes")) a->indexes = doc["indexes"].get<std::vector<std::string>>();
    if (doc.contains("assetAddresses")) {
      a->assetAddresses = doc["assetAddresses"].get<std::map<std::string, std::map<std::string, std::vector<int>>>>();
    }
    if (doc.contains("sceneAddresses")) {
      a->sceneAddresses = doc["sceneAddresses"].get<std::map<std::string, std::string>>();
    }
    if (doc.contains("spriteAtlas")) a->spriteAtlas = doc["spriteAtlas"].get<std::vector<std::string>>();
  } catch (const json::exception&) {
    return nullptr;
  }
  return a;
}

std::string AssetBundleAddress::ToJson() const {
  // Every inner pair starts with a string, so the JSON library builds an object and not an array.
  // The keys must match those Parse reads.
  return json{{"indexes", indexes},
              {"assetAddresses", assetAddresses},
              {"sceneAddresses", sceneAddresses},
              {"spriteAtlas", spriteAtlas}}
      .dump(1);
}

void AssetsManager::Init() {
  if (useLocalBundle) {
    basePath = streamingAssetsPath.empty() ? engine::Application::streamingAssetsPath() : streamingAssetsPath;
  } else {
    basePath = framerworkPersistentDataPath.empty() ? engine::Application::persistentDataPath()
                                                    : framerworkPersistentDataPath;
  }
  // Must precede LoadBundle, which asks the manifest for the dependencies of the config bundle.
  LoadAssetBundleManifest();
  // Nothing counts this bundle, so the next ReleaseBundle unloads it. That does no harm to the
  // address book, which is parsed into its own strings below.
  engine::AssetBundle* config = LoadBundle("config/abconfig.bundle");
  auto* text = config->LoadAsset<engine::TextAsset>("assetsbundle");
  std::unique_ptr<AssetBundleAddress> address = text ? AssetBundleAddress::Parse(text->text()) : nullptr;
  // On failure the previous address book stays in place, and lookups keep answering from it.
  if (!address) {
    engine::Debug::LogError("AssetsManager: the address book \"assetsbundle\" is missing or malformed");
    return;
  }
  assetBundleAddress = std::move(*address);
}

// Reads the manifest bundle straight from its file, outside the cache and the counts. A file that
// cannot be opened throws, whereas a bundle without a manifest is only logged, after which
// Dependencies answers with an empty list.
void AssetsManager::LoadAssetBundleManifest() {
  engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(basePath + "/StreamingAssets");
  if (!b) throw AssetsException("无法找到StreamingAssetsBundle包");
  bundleManifest = b->LoadAssetShared<engine::AssetBundleManifest>("AssetBundleManifest");
  // The bundle is no longer needed: the manifest is held by its own shared pointer.
  b->Unload(true);
  if (!bundleManifest) engine::Debug::LogError("AssetsManager: the bundle StreamingAssets holds no manifest");
}

// LoadScene builds the same instance ID text for its count. Change both together, or ReleaseBundle
// would find no count for a scene in use.
std::string AssetsManager::BundleKey(engine::AssetBundle* bundle, const std::string& bundleName) {
  return bundle->isStreamedSceneAssetBundle() ? std::to_string(bundle->GetInstanceID()) : bundleName;
}

// Returns a loaded bundle or throws, so callers use the result without a null check. It does not
// count anything: a bundle that gets no reference afterwards goes at the next ReleaseBundle.
engine::AssetBundle* AssetsManager::LoadBundle(const std::string& bundleName) {
  if (auto it = bundleCaches.find(bundleName); it != bundleCaches.end()) {
    if (engine::AssetBundle* b = it->second.Get()) return b;
    bundleCaches.erase(it);  // unloaded behind the manager's back
  }
  engine::AssetBundle* b = engine::AssetBundle::LoadFromFile(basePath + "/" + bundleName);
  if (!b) throw AssetsException("无法找到" + bundleName + "Bundle包");
  // Cached before the dependencies, so a cycle ends here.
  bundleCaches[BundleKey(b, bundleName)] = b;
  LoadRefBundle(bundleName);
  return b;
}

void AssetsManager::LoadRefBundle(const std::string& bundleName) {
  // A copy, because LoadBundle recurses and loads further bundles while this list is being walked.
  const std::vector<std::string> deps = Dependencies(bundleName);
  for (const std::string& d : deps) LoadBundle(d);
}

std::string AssetsManager::GetBundleName(const std::string& name, engine::Type type, int& atlasIndex) {
  return GetBundleName(name, type ? type->Name() : std::string(), atlasIndex);
}

// Resolves kind and name to a bundle. The entry [3, 1] yields indexes[3] with atlasIndex 1, and
// [3] alone yields indexes[3] with atlasIndex -1, meaning that the asset lies directly in the
// bundle. An unknown kind, an unknown name, an empty entry and a bundle index out of range all
// throw the same message.
std::string AssetsManager::GetBundleName(const std::string& name, const std::string& typeName, int& atlasIndex) {
  const std::string missing = "无法找到拥有" + name + "的Bundle包";
  auto kind = assetBundleAddress.assetAddresses.find(typeName);
  if (kind == assetBundleAddress.assetAddresses.end()) throw AssetsException(missing);
  auto entry = kind->second.find(name);
  if (entry == kind->second.end() || entry->second.empty()) throw AssetsException(missing);
  const std::vector<int>& e = entry->second;
  int bundleIndex = e[0];
  if (bundleIndex < 0 || bundleIndex >= static_cast<int>(assetBundleAddress.indexes.size())) {
    throw AssetsException(missing);
  }
  atlasIndex = e.size() > 1 ? e[1] : -1;
  return assetBundleAddress.indexes[static_cast<std::size_t>(bundleIndex)];
}

engine::Object* AssetsManager::GetAsset(WorkBehaviour* behaviour, const std::string& assetName, engine::Type type) {
  int atlasIndex = -1;
  std::string bundle = GetBundleName(assetName, type, atlasIndex);
  std::vector<std::string> loadBundles;
  if (atlasIndex < 0) {
    engine::AssetBundle* b = LoadBundle(bundle);
    // Counted after the load, so a bundle that fails to load leaves no reference behind.
    AddBundleRef(behaviour, bundle, loadBundles);
    engine::Object* o = b->LoadAsset(assetName, type);
    return o;
  }
  if (atlasIndex >= static_cast<int>(assetBundleAddress.spriteAtlas.size())) {
    throw AssetsException("无法找到拥有" + assetName + "的Bundle包");
  }
  // A sprite in an atlas takes a second lookup: the index gives the atlas name, and the atlas is
  // itself an asset of kind "SpriteAtlas" with its own bundle. That bundle is the one loaded and
  // counted, not the one named by the sprite's entry.
  const std::string& atlasName = assetBundleAddress.spriteAtlas[static_cast<std::size_t>(atlasIndex)];
  int ignored = -1;
  std::string atlasBundle = GetBundleName(atlasName, "SpriteAtlas", ignored);
  engine::AssetBundle* b = LoadBundle(atlasBundle);
  AddBundleRef(behaviour, atlasBundle, loadBundles);
  engine::Sprite* sprite = GetAssetRes(atlasName, assetName, b);
  // The atlas hands out sprites whatever was asked for, so the requested type is checked here and
  // a mismatch gives null.
  if (sprite && engine::TypeOfObject(*sprite)->IsSubclassOfOrSame(type)) return sprite;
  return nullptr;
}

// Also reports the bundle name, which the caller can later pass to RemoveBundleRef. The atlas
// index is not used: the asset is loaded from the bundle of its own entry.
engine::Object* AssetsManager::GetAsset(WorkBehaviour* behaviour, const std::string& assetName, engine::Type type,
                                        std::string& name) {
  int atlasIndex = -1;
  name = GetBundleName(assetName, type, atlasIndex);
  engine::AssetBundle* b = LoadBundle(name);
  std::vector<std::string> loadBundles;
  AddBundleRef(behaviour, name, loadBundles);
  return b->LoadAsset(assetName, type);
}

engine::Sprite* AssetsManager::GetAssetRes(const std::string& atlasName, const std::string& assetName,
                                           engine::AssetBundle* bundle) {
  auto* atlas = bundle ? bundle->LoadAsset<engine::SpriteAtlas>(atlasName) : nullptr;
  // A null bundle ends here too, with the same error as a missing atlas.
  if (!atlas) throw AssetsException("无法找到图集" + atlasName);
  return atlas->GetSprite(assetName);
}

void AssetsManager::AddBundleRef(WorkBehaviour* behaviour, const std::string& bundleName,
                                 std::vector<std::string>& loadBundles) {
  // Without an owner the bundle stays loaded but uncounted, so the next ReleaseBundle may unload
  // it.
  if (!behaviour) return;
  AddRef(refBundle[behaviour->instanceID], bundleName, loadBundles);
}

// Drops this one name. Dependencies that were counted along with it stay in the owner's list until
// the whole owner is dropped.
void AssetsManager::RemoveBundleRef(WorkBehaviour* behaviour, const std::string& bundleName) {
  if (!behaviour) return;
  auto it = refBundle.find(behaviour->instanceID);
  if (it == refBundle.end()) return;
  std::vector<std::string>& list = it->second;
  for (auto n = list.begin(); n != list.end(); ++n) {
    auto c = refCount.find(*n);
    if (*n == bundleName && c != refCount.end()) {
      c->second -= 1;
      list.erase(n);
      // Names are unique in the list, and the erase has invalidated the iterator, so the loop must
      // end here.
      break;
    }
  }
  if (list.empty()) refBundle.erase(it);
}

void AssetsManager::RemoveBundleRef(WorkBehaviour* behaviour) {
  if (behaviour) RemoveBundleRef(behaviour->instanceID);
}

void AssetsManager::RemoveBundleRef(int64_t instanceID) {
  auto it = refBundle.find(instanceID);
  if (it == refBundle.end()) return;
  DropAll(it->second);
  refBundle.erase(it);
}

engine::SceneDocument* AssetsManager::LoadScene(const std::string& sceneName) {
  auto it = assetBundleAddress.sceneAddresses.find(sceneName);
  if (it == assetBundleAddress.sceneAddresses.end()) throw AssetsException("无法找到" + sceneName + "的场景Bundle包");
  const std::string bundleName = it->second;
  engine::AssetBundle* b = LoadBundle(bundleName);
  // A streamed scene bundle is counted under the instance ID that is its cache key; another bundle
  // is counted by name together with its dependencies.
  if (b->isStreamedSceneAssetBundle()) {
    AddSceneBundleRef(sceneName, std::to_string(b->GetInstanceID()));
  } else {
    std::vector<std::string> loadBundles;
    AddSceneBundleRef(sceneName, bundleName, loadBundles);
  }
  return b->LoadScene(sceneName);
}

// Only gives up the scene's references; the bundles stay loaded until ReleaseBundle.
void AssetsManager::UnLoadScene(const std::string& sceneName) { RemoveSceneBundleRef(sceneName); }

void AssetsManager::AddSceneBundleRef(const std::string& sceneName, const std::string& sceneBundleInstanceID) {
  std::vector<std::string>& list = refSceneBundle[sceneName];
  if (Holds(list, sceneBundleInstanceID)) return;
  list.push_back(sceneBundleInstanceID);
  refCount[sceneBundleInstanceID] += 1;
}

void AssetsManager::AddSceneBundleRef(const std::string& sceneName, const std::string& bundleName,
                                      std::vector<std::string>& loadBundles) {
  AddRef(refSceneBundle[sceneName], bundleName, loadBundles);
}

void AssetsManager::RemoveSceneBundleRef(const std::string& sceneName) {
  auto it = refSceneBundle.find(sceneName);
  if (it == refSceneBundle.end()) return;
  DropAll(it->second);
  refSceneBundle.erase(it);
}

// Unloads what nobody counts. With counts A = 2 and B = 0 and no entry for C, A stays while B and
// C go.
void AssetsManager::ReleaseBundle() {
  std::vector<std::string> noted;
  for (auto& [key, ref] : bundleCaches) {
    auto c = refCount.find(key);
    if (c != refCount.end() && c->second > 0 && ref) continue;
    // Keys are collected first, because erasing from the map inside the range loop would
    // invalidate its iterator.
    noted.push_back(key);
    if (engine::AssetBundle* b = ref.Get()) b->Unload(true);
  }
  for (const std::string& key : noted) {
    bundleCaches.erase(key);
    refCount.erase(key);
  }
}

// The build settings and the two folder overrides survive, so Init can run again with the same
// choices.
void AssetsManager::Shutdown() {
  for (auto& [key, ref] : bundleCaches) {
    if (engine::AssetBundle* b = ref.Get()) b->Unload(true);
  }
  bundleCaches.clear();
  refCount.clear();
  refBundle.clear();
  refSceneBundle.clear();
  bundleManifest.reset();
  assetBundleAddress = AssetBundleAddress{};
  basePath.clear();
}

// Takes a full path; LoadBundleAsync puts the base folder in front. The request is set last
// because its presence is what starts the polling.
void AssetsBundleAsyncLoad::LoadFileAsync(const std::string& bundleName, std::function<void(float)> progress,
                                          std::function<void(engine::AssetBundle*)> done) {
  updateProgress = std::move(progress);
  tcs = std::move(done);
  request = engine::LoadAssetBundleAsync(bundleName);
}

namespace {
class AssetsBundleAsyncLoadUpdate : public UpdateSystem<AssetsBundleAsyncLoad> {
  void Update(AssetsBundleAsyncLoad* self) override {
    if (!self->request) return;
    if (self->request->isDone()) {
      if (self->updateProgress) self->updateProgress(1.0f);
      // The callback and the bundle are moved to locals before Dispose, since `self` must not be
      // touched afterwards. Calling `done` last also lets it start new loads without meeting a
      // half-finished loader.
      auto done = std::move(self->tcs);
      engine::AssetBundle* b = self->request->assetBundle();
      self->request.reset();
      self->Dispose();
      if (done) done(b);
      return;
    }
    if (self->updateProgress) self->updateProgress(self->request->progress());
  }
};
}  // namespace
KERNEL_SYSTEM(AssetsBundleAsyncLoadUpdate);

VESK_REGISTER_TYPE(AssetsBundleAsyncLoad, WorkBehaviour);

void AssetsManager::LoadBundleAsync(const std::string& bundleName, std::function<void(engine::AssetBundle*)> done,
                                    std::function<void(float)> updateProgress) {
  auto loader = Create<AssetsBundleAsyncLoad>();
  loader->LoadFileAsync(basePath + "/" + bundleName, std::move(updateProgress), std::move(done));
}

// The address lookup runs at once, so a missing asset throws to the caller and does not reach
// `done`. After that `done` runs only while the owner is alive, so pass a live owner when an
// answer is needed.
void AssetsManager::GetAssetAsync(WorkBehaviour* behaviour, const std::string& assetName, engine::Type type,
                                  std::function<void(engine::Object*)> done) {
  int atlasIndex = -1;
  std::string bundle = GetBundleName(assetName, type, atlasIndex);
  engine::Ref<WorkBehaviour> owner(behaviour);
  if (atlasIndex < 0) {
    LoadBundleAsync(bundle, [owner, bundle, assetName, type, done](engine::AssetBundle* b) {
      if (!owner) return;  // the owner went while the bundle was loading
      std::vector<std::string> loadBundles;
      AddBundleRef(owner.Get(), bundle, loadBundles);
      if (done) done(b ? b->LoadAsset(assetName, type) : nullptr);
    });
    return;
  }
  const std::string atlasName = assetBundleAddress.spriteAtlas.at(static_cast<std::size_t>(atlasIndex));
  int ignored = -1;
  std::string atlasBundle = GetBundleName(atlasName, "SpriteAtlas", ignored);
  // Names are captured by value because the callback runs in a later frame, when the caller's
  // strings may be gone.
  LoadBundleAsync(atlasBundle, [owner, atlasBundle, atlasName, assetName, type, done](engine::AssetBundle* b) {
    if (!owner) return;
    std::vector<std::string> loadBundles;
    AddBundleRef(owner.Get(), atlasBundle, loadBundles);
    engine::Sprite* s = b ? GetAssetRes(atlasName, assetName, b) : nullptr;
    if (done) done(s && engine::TypeOfObject(*s)->IsSubclassOfOrSame(type) ? s : nullptr);
  });
}

}  // namespace framework
