/*
 * Opens zip archives held in memory, reads their index into entries and decodes assets on first
 * request. Loading from a file, from memory or asynchronously ends in Open, which hands the new
 * bundle to a process-wide list that owns it until Unload. A request goes through LoadShared,
 * which caches, to Decode, which gives templates and scenes a resolver that searches this bundle
 * and then the other loaded ones. Unloading either drops the bundle's hold on its decoded assets
 * or passes it to a second list that keeps them alive.
 */
#include "engine/bundles/asset_bundle.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/assets/asset_codecs.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

// Owns the open bundles; the raw pointers handed out elsewhere are valid only while their bundle
// is in this list.
std::vector<std::unique_ptr<AssetBundle>>& Loaded() {
  static std::vector<std::unique_ptr<AssetBundle>> bundles;
  return bundles;
}
// Assets kept by their users after their bundle was unloaded without them.
std::vector<std::shared_ptr<Object>>& Kept() {
  static std::vector<std::shared_ptr<Object>> kept;
  return kept;
}

// Opening at the end makes tellg give the size. Reading goes in pieces of 65536 bytes so that
// progress moves: a file of 200000 bytes reports about 0.33, 0.66, 0.98 and then 1. An empty file
// succeeds without reporting, and progress may be null.
bool ReadWholeFile(const std::string& path, std::string& out, std::atomic<float>* progress) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0);
  out.resize(static_cast<std::size_t>(size));
  const std::streamoff chunk = 1 << 16;
  std::streamoff done = 0;
  while (done < size) {
    std::streamoff n = std::min(chunk, size - done);
    if (!in.read(out.data() + done, n)) return false;
    done += n;
    if (progress) progress->store(static_cast<float>(done) / static_cast<float>(size));
  }
  return true;
}

Vector2 Vec2(const json& j, const char* key, Vector2 def) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() < 2) return def;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}
Vector4 Vec4(const json& j, const char* key, Vector4 def) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() < 4) return def;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

// Needs a non-null texture, since its size is the default rect. The texture is shared, so the
// sprites of an atlas all hold the same one.
std::shared_ptr<Sprite> MakeSprite(const std::string& name, std::shared_ptr<Texture2D> tex, const json& meta) {
  auto s = std::make_shared<Sprite>();
  s->SetName(name);
  Vector4 r = Vec4(meta, "rect", {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
  s->rect = Rect{r.x, r.y, r.z, r.w};
  s->pivot = Vec2(meta, "pivot", {0.5f, 0.5f});
  s->pixelsPerUnit = meta.value("pixelsPerUnit", 100.0f);
  s->border = Vec4(meta, "border", {0, 0, 0, 0});
  s->texture = std::move(tex);
  return s;
}

}  // namespace

VESK_REGISTER_TYPE(AssetBundleManifest, Object);

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(const std::string& text) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return nullptr;
  auto m = std::make_shared<AssetBundleManifest>();
  m->SetName("AssetBundleManifest");
  // Takes both the wrapped form that ToJson writes and a bare map of names to lists.
  const json& deps = doc.contains("bundles") ? doc["bundles"] : doc;
  if (!deps.is_object()) return nullptr;
  for (auto& [name, list] : deps.items()) {
    // Creates the entry before the list is checked, so a bundle with a malformed list is still
    // known, with no dependencies.
    auto& out = m->dependencies[name];
    if (!list.is_array()) continue;
    for (const json& d : list) {
      if (d.is_string()) out.push_back(d.get<std::string>());
    }
  }
  return m;
}

std::string AssetBundleManifest::ToJson() const { return json{{"bundles", dependencies}}.dump(1); }

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  for (const auto& [name, deps] : dependencies) out.push_back(name);
  return out;
}

const std::vector<std::string>& AssetBundleManifest::GetAllDependencies(const std::string& bundleName) const {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::vector<std::string> none;
  auto it = dependencies.find(bundleName);
  return it == dependencies.end() ? none : it->second;
}

// Keeps the archive together with the bytes it reads from. The destructor body runs before the
// members are destroyed, so the archive is discarded while its bytes still exist.
struct AssetBundle::Zip {
  std::string bytes;
  zip_t* archive = nullptr;
  ~Zip() {
    if (archive) zip_discard(archive);
  }
};

VESK_REGISTER_TYPE(AssetBundle, Object);

// Defined here because destroying the unique_ptr to Zip needs the complete type.
AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::LoadFromFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, nullptr)) {
    Debug::LogError("AssetBundle: cannot read " + path);
    return nullptr;
  }
  return Open(std::move(bytes), path);
}

AssetBundle* AssetBundle::LoadFromMemory(std::string bytes, const std::string& sourceName) {
  return Open(std::move(bytes), sourceName);
}

AssetBundle* AssetBundle::Open(std::string bytes, const std::string& sourceName) {
  auto zip = std::make_unique<Zip>();
  zip->bytes = std::move(bytes);
  zip_error_t err;
  zip_error_init(&err);
  // The 0 leaves ownership of the buffer with us: libzip reads straight from zip->bytes, which
  // must not change or move while the archive is open. That is why the bytes go into the
  // heap-allocated Zip first.
  zip_source_t* src = zip_source_buffer_create(zip->bytes.data(), zip->bytes.size(), 0, &err);
  if (src) {
    zip->archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    // An opened archive owns its source; after a failed open the source is still ours to free.
    if (!zip->archive) zip_source_free(src);
  }
  zip_error_fini(&err);
  if (!zip->archive) {
    Debug::LogError("AssetBundle: " + sourceName + " is not a bundle (not a zip file)");
    return nullptr;
  }
  std::unique_ptr<AssetBundle> b(new AssetBundle());
  b->zip_ = std::move(zip);
  b->path_ = sourceName;
  std::string indexText;
  json index;
  // A missing index leaves the value null and malformed text gives a discarded one; neither is an
  // object, so the check below catches both.
  if (b->ReadFile("bundle.json", indexText)) index = json::parse(indexText, nullptr, false);
  if (!index.is_object() || !index.contains("assets") || !index["assets"].is_array()) {
    Debug::LogError("AssetBundle: " + sourceName + " has no readable index");
    return nullptr;
  }
  b->scenes_ = index.value("scenes", false);
  b->SetName(index.value("name", sourceName));
  for (const json& a : index["assets"]) {
    if (!a.is_object() || !a.contains("kind") || !a.contains("name")) continue;
    Entry e{a.value("kind", std::string()), a.value("name", std::string()), a.value("path", std::string()), a};
    // The size before the push is the slot the entry is about to get. If a kind and name occur
    // twice, the later entry wins the lookup, while both stay in entries_.
    b->byKey_[{e.kind, e.name}] = b->entries_.size();
    b->entries_.push_back(std::move(e));
  }
  AssetBundle* raw = b.get();
  // Registered only once the index has been read, so a failed open destroys the bundle and leaves
  // no trace in the list.
  Loaded().push_back(std::move(b));
  return raw;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<AssetBundle*> out;
  for (auto& b : Loaded()) out.push_back(b.get());
  return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Walks a copy of the pointers, because each Unload erases from the list itself.
  for (AssetBundle* b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
  if (unloadAllObjects) Kept().clear();
}

// Reads a whole file in one go and fails if its size is unknown or fewer bytes arrive. The output
// may already have been resized by then, so use it only when the result is true.
bool AssetBundle::ReadFile(const std::string& pathInBundle, std::string& out) const {
  if (!zip_ || !zip_->archive) return false;
  zip_int64_t idx = zip_name_locate(zip_->archive, pathInBundle.c_str(), 0);
  if (idx < 0) return false;
  zip_stat_t st;
  if (zip_stat_index(zip_->archive, static_cast<zip_uint64_t>(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    return false;
  }
  zip_file_t* f = zip_fopen_index(zip_->archive, static_cast<zip_uint64_t>(idx), 0);
  if (!f) return false;
  out.resize(static_cast<std::size_t>(st.size));
  zip_int64_t n = zip_fread(f, out.data(), st.size);
  zip_fclose(f);
  return n == static_cast<zip_int64_t>(st.size);
}

// Compares names alone, so an asset of another kind or a scene also matches.
bool AssetBundle::Contains(const std::string& assetName) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == assetName; });
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_) {
    if (e.kind != "scene") out.push_back(e.name);
  }
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_) {
    if (e.kind == "scene") out.push_back(e.name);
  }
  return out;
}

Object* AssetBundle::LoadAsset(const std::string& assetName, const std::string& kind) {
  return LoadShared(assetName, kind).get();
}

// Looks in the cache first, then in the index. An absent asset gives null silently; one that fails
// to decode is logged and not cached, so the next request tries again.
std::shared_ptr<Object> AssetBundle::LoadShared(const std::string& assetName, const std::string& kind) {
  auto key = std::make_pair(kind, assetName);
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return nullptr;
  std::shared_ptr<Object> asset = Decode(entries_[it->second]);
  if (!asset) {
    Debug::LogError("AssetBundle " + name() + ": asset " + assetName + " (" + kind + ") cannot be read");
    return nullptr;
  }
  if (asset->name().empty()) asset->SetName(assetName);
  loaded_[key] = asset;
  return asset;
}

// Finds an asset that a template or scene refers to. This bundle comes first, so its own asset
// wins over one of the same kind and name elsewhere; the other bundles follow in the order they
// were loaded.
Object* AssetBundle::ResolveForTemplate(const std::string& kind, const std::string& name) {
  if (Object* a = LoadAsset(name, kind)) return a;
  // Assets of the bundles this one depends on, which are loaded before it is used.
  for (AssetBundle* b : GetAllLoadedAssetBundles()) {
    // The index is checked before loading, so bundles without the asset are passed over.
    if (b != this && b->byKey_.count({kind, name})) return b->LoadAsset(name, kind);
  }
  // A sprite packed into an atlas is reached by its own name, as a loose one is.
  if (kind == "Sprite") {
    for (AssetBundle* b : GetAllLoadedAssetBundles()) {
      for (const Entry& e : b->entries_) {
        if (e.kind != "SpriteAtlas") continue;
        // Sprite names inside an atlas are not in the index, so atlases are decoded one after
        // another until one has the name. They stay cached, which makes later searches cheaper.
        if (auto* atlas = dynamic_cast<SpriteAtlas*>(b->LoadAsset(e.name, e.kind))) {
          if (Sprite* sprite = atlas->GetSprite(name)) return sprite;
        }
      }
    }
  }
  return nullptr;
}

std::shared_ptr<Object> AssetBundle::Decode(const Entry& e) {
  std::string bytes;
  if (!ReadFile(e.path, bytes)) return nullptr;
  // The resolver holds a Ref rather than this, so if it is called after the bundle is gone it
  // finds nothing instead of reaching a dead object.
  Ref<AssetBundle> self(this);
  AssetResolver resolver = [self](const std::string& kind, const std::string& n) -> Object* {
    AssetBundle* b = self.Get();
    return b ? b->ResolveForTemplate(kind, n) : nullptr;
  };
  if (e.kind == "Template") return Template::Parse(e.name, bytes, resolver);
  if (e.kind == "scene") return SceneDocument::Parse(e.name, bytes, resolver);
  if (e.kind == "TextAsset") {
    auto t = std::make_shared<TextAsset>();
    t->bytes = std::move(bytes);
    return t;
  }
  if (e.kind == "AssetBundleManifest") return AssetBundleManifest::Parse(bytes);
  if (e.kind == "Texture2D") return DecodeImage(bytes);
  if (e.kind == "Sprite") {
    auto tex = DecodeImage(bytes);
    return tex ? MakeSprite(e.name, std::move(tex), e.meta) : nullptr;
  }
  if (e.kind == "SpriteAtlas") {
    auto tex = DecodeImage(bytes);
    if (!tex) return nullptr;
    auto atlas = std::make_shared<SpriteAtlas>();
    if (auto it = e.meta.find("sprites"); it != e.meta.end() && it->is_array()) {
      for (const json& s : *it) {
        std::string sn = s.value("name", std::string());
        // Each sprite gets its own rect and pivot but shares the one decoded texture.
        if (!sn.empty()) atlas->sprites[sn] = MakeSprite(sn, tex, s);
      }
    }
    return atlas;
  }
  if (e.kind == "AudioClip") return DecodeAudio(bytes);
  if (e.kind == "Material") {
    json doc = json::parse(bytes, nullptr, false);
    if (!doc.is_object()) return nullptr;
    auto m = std::make_shared<Material>();
    m->shader = doc.value("shader", std::string());
    // Held in a local because items() only refers to the json it walks, so a temporary would be
    // gone before the loop ran.
    const json floats = doc.value("floats", json::object());
    for (auto& [k, v] : floats.items()) {
      if (v.is_number()) m->floats[k] = v.get<float>();
    }
    const json ints = doc.value("ints", json::object());
    for (auto& [k, v] : ints.items()) {
      if (v.is_number()) m->ints[k] = v.get<int>();
    }
    const json colors = doc.value("colors", json::object());
    for (auto& [k, v] : colors.items()) {
      if (v.is_array() && v.size() >= 4) m->colors[k] = Color{v[0], v[1], v[2], v[3]};
    }
    const json textures = doc.value("textures", json::object());
    for (auto& [k, v] : textures.items()) {
      std::string tb;
      // Textures are given as file paths in the bundle, not as asset names, and bypass the asset
      // cache. One that cannot be read is left out and the material still loads.
      if (v.is_string() && ReadFile(v.get<std::string>(), tb)) {
        if (auto t = DecodeImage(tb)) m->textures[k] = t;
      }
    }
    return m;
  }
  Debug::LogError("AssetBundle " + name() + ": unknown asset kind " + e.kind + " of " + e.name);
  return nullptr;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!unloadAllLoadedObjects) {
    // The second list must take its holds before loaded_ is cleared, or assets that nobody else
    // shares would be destroyed there.
    for (auto& [key, asset] : loaded_) Kept().push_back(asset);
  }
  loaded_.clear();
  auto& all = Loaded();
  auto it = std::find_if(all.begin(), all.end(), [this](const auto& p) { return p.get() == this; });
  if (it != all.end()) {
    // Moving the owner out first lets the list entry be erased before the bundle is destroyed at
    // the end of this block. After that no member may be touched.
    std::unique_ptr<AssetBundle> self = std::move(*it);
    all.erase(it);
  }
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path) : path_(std::move(path)) {
  // The async policy is required: a deferred task would never report ready to the zero wait in
  // isDone, so the load would never finish. The worker uses path_ and progress_ through this, so
  // the request must stay alive until it ends.
  read_ = std::async(std::launch::async, [this] {
    std::string bytes;
    bool ok = ReadWholeFile(path_, bytes, &progress_);
    return std::make_pair(ok, std::move(bytes));
  });
}

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
  // Blocks until the worker is finished with this object's members.
  if (read_.valid()) read_.wait();
}

// Polls without waiting for the read. The first call that finds it ready takes the bytes, which
// can be done only once, and opens the bundle within that call. A failed read also counts as done,
// with a null bundle.
bool AssetBundleCreateRequest::isDone() {
  if (isDone_) return true;
  if (!read_.valid() || read_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  auto [ok, bytes] = read_.get();
  isDone_ = true;
  if (!ok) {
    Debug::LogError("AssetBundle: cannot read " + path_);
    return true;
  }
  bundle_ = AssetBundle::LoadFromMemory(std::move(bytes), path_);
  return true;
}

std::shared_ptr<AssetBundleCreateRequest> LoadAssetBundleAsync(const std::string& path) {
  return std::make_shared<AssetBundleCreateRequest>(path);
}

}  // namespace engine
