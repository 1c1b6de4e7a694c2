/*
 * Loads files below the resource root, decodes them by kind and keeps the results in one
 * process-wide store. The typed loaders go through Cached, which runs the reading and decoding
 * only when the store has no entry. LoadBytes skips the store and reads the file on each call.
 * Load picks a typed loader from a type's name, and templates use it to resolve the assets they
 * refer to. The store owns what it holds, and callers get plain pointers.
 */
#include "engine/resources/resources.h"


#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/asset_codecs.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Store {
  std::optional<std::string> root;
  // Keyed by kind and path, so one path can be held both as a Texture2D and as a Sprite.
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Object>> loaded;
};
Store& S() {
  static Store s;
  return s;
}

// Asks Linux for the running executable's path; if the link cannot be read, the current working
// directory serves instead.
std::string ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

bool ReadFile(const fs::path& p, std::string& out) { return ReadFileBytes(p.string(), out); }

// Built-in names never leave the resource folder.
bool SafeName(const std::string& path) {
  // Joining an absolute path to the root with operator/ would discard the root, hence the refusal
  // of a leading slash.
  if (path.empty() || path[0] == '/') return false;
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

// The order of the extensions is the priority, since the first file that can be read wins. Each
// one is appended, not substituted, so "v1.2" with ".json" becomes "v1.2.json".
std::optional<std::string> ReadWithExtensions(const std::string& path, std::initializer_list<const char*> exts) {
  if (!SafeName(path)) return std::nullopt;
  fs::path base = fs::path(Resources::root()) / path;
  std::string out;
  for (const char* ext : exts) {
    fs::path p = base;
    p += ext;
    if (ReadFile(p, out)) return out;
  }
  return std::nullopt;
}

template <class T, class Make>
T* Cached(const std::string& kind, const std::string& path, Make make) {
  auto key = std::make_pair(kind, path);
  auto& loaded = S().loaded;
  if (auto it = loaded.find(key); it != loaded.end()) return dynamic_cast<T*>(it->second.get());
  std::shared_ptr<T> made = make();
  // Failures are not stored, so a missing or undecodable file is tried again on the next call.
  if (!made) return nullptr;
  if (made->name().empty()) made->SetName(fs::path(path).filename().string());
  loaded[key] = made;
  return made.get();
}

}  // namespace

std::string Resources::root() {
  // Worked out on first use and then remembered; SetRoot with an empty folder resets it, so the
  // next call works it out again.
  if (!S().root) S().root = (fs::path(ProgramFolder()) / "Resources").string();
  return *S().root;
}

void Resources::SetRoot(std::string folder) {
  if (folder.empty()) {
    S().root.reset();
  } else {
    S().root = std::move(folder);
  }
  // Entries read from the previous folder would otherwise keep answering for the same names.
  // Pointers handed out earlier do not keep their assets alive.
  S().loaded.clear();
}

std::optional<std::string> Resources::LoadBytes(const std::string& path) {
  return ReadWithExtensions(path, {".bytes", ".txt", ".json", ".png", ".wav", ".ogg", ""});
}

TextAsset* Resources::LoadTextAsset(const std::string& path) {
  return Cached<TextAsset>("TextAsset", path, [&]() -> std::shared_ptr<TextAsset> {
    auto bytes = ReadWithExtensions(path, {".bytes", ".txt", ".json", ""});
    if (!bytes) return nullptr;
    auto t = std::make_shared<TextAsset>();
    t->bytes = std::move(*bytes);
    return t;
  });
}

Template* Resources::LoadTemplate(const std::string& path) {
  return Cached<Template>("Template", path, [&]() -> std::shared_ptr<Template> {
    auto bytes = ReadWithExtensions(path, {".json"});
    if (!bytes) return nullptr;
    // Going through Load means that an asset named by several templates is shared from the store,
    // not decoded for each.
    AssetResolver resolver = [](const std::string& kind, const std::string& name) {
      return Resources::Load(name, TypeRegistry::FindByName(kind));
    };
    return Template::Parse(fs::path(path).filename().string(), *bytes, resolver);
  });
}

Texture2D* Resources::LoadTexture(const std::string& path) {
  return Cached<Texture2D>("Texture2D", path, [&]() -> std::shared_ptr<Texture2D> {
    auto bytes = ReadWithExtensions(path, {".png"});
    return bytes ? DecodeImage(*bytes) : nullptr;
  });
}

Sprite* Resources::LoadSprite(const std::string& path) {
  return Cached<Sprite>("Sprite", path, [&]() -> std::shared_ptr<Sprite> {
    auto bytes = ReadWithExtensions(path, {".png"});
    // The sprite decodes a texture of its own, separate from the one LoadTexture stores for the
    // same path, and its rect covers the whole image.
    std::shared_ptr<Texture2D> tex = bytes ? DecodeImage(*bytes) : nullptr;
    if (!tex) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->rect = Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    s->texture = std::move(tex);
    return s;
  });
}

AudioClip* Resources::LoadAudioClip(const std::string& path) {
  return Cached<AudioClip>("AudioClip", path, [&]() -> std::shared_ptr<AudioClip> {
    auto bytes = ReadWithExtensions(path, {".wav", ".ogg"});
    return bytes ? DecodeAudio(*bytes) : nullptr;
  });
}

Object* Resources::Load(const std::string& path, Type type) {
  if (!type) return nullptr;
  const std::string& kind = type->Name();
  if (kind == "Template") return LoadTemplate(path);
  if (kind == "TextAsset") return LoadTextAsset(path);
  if (kind == "Sprite") return LoadSprite(path);
  if (kind == "Texture2D") return LoadTexture(path);
  if (kind == "AudioClip") return LoadAudioClip(path);
  // A request for a plain Object prefers a template: the ".json" file is tried first, and only if
  // that yields none does the text loader get its turn.
  if (kind == "Object") {
    if (Object* t = LoadTemplate(path)) return t;
    return LoadTextAsset(path);
  }
  return nullptr;
}

// Drops every entry without checking whether it is in use; an asset survives only while something
// else shares ownership, and the next load creates a new object.
void Resources::UnloadUnusedAssets() { S().loaded.clear(); }

}  // namespace engine
