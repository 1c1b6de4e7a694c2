/*
 * Turns a folder of JSON bundle lists into packed bundle files plus the indexes needed to find
 * assets in them, or just hands back the sprite images. The build works in passes that rely on
 * each other: bundles get their numbers, atlases get theirs, assets go to the writer of their
 * bundle, atlases are packed from the sprites gathered on the way, and only then are files written
 * and hashed. Problems are collected as text through an error callback, so one run can report
 * several, and the result is ok only when none was recorded.
 */
#include "engine/bundles/content_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_codecs.h"
#include "engine/assets/assets.h"
#include "engine/bundles/asset_bundle.h"
#include "engine/bundles/bundle_writer.h"
#include "engine/bundles/sprite_generator.h"
#include "engine/crypto/crypto.h"
#include "engine/device/file_replace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool ReadFile(const fs::path& p, std::string& out) { return ReadFileBytes(p.string(), out); }

// The error code only keeps create_directories from throwing and is not looked at; the outcome is
// that of ReplaceFile, whose returned text is empty on success.
bool WriteFileAtomic(const fs::path& p, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  return ReplaceFile(p.string(), bytes).empty();
}

using ErrorFn = std::function<void(const std::string&)>;

// "bundles.json", then every "bundles/*.json" in name order, each {"bundles": [...]}
// with optional "presets"; each bundle gets "list", the file it comes from.
bool ReadLists(const fs::path& src, json& bundles, SpritePresets& presets, const ErrorFn& error) {
  // The main list is always in the vector, so a folder without a readable "bundles.json" fails.
  // The "bundles" folder is optional: with an error code passed, a missing folder gives an
  // iterator that is already at its end.
  std::vector<fs::path> lists{src / "bundles.json"};
  {
    std::vector<fs::path> more;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(src / "bundles", ec)) {
      if (entry.path().extension() == ".json") more.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting fixes the order of bundles, and with it the bundle
    // and atlas numbers derived from that order later.
    std::sort(more.begin(), more.end());
    lists.insert(lists.end(), more.begin(), more.end());
  }
  bundles = json::array();
  for (const fs::path& list : lists) {
    std::string text;
    if (!ReadFile(list, text)) {
      error("cannot read " + list.string());
      return false;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so ends in the error below.
    json doc = json::parse(text, nullptr, false);
    std::string file = list.filename().string();
    if (!doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array()) {
      error(file + ": no \"bundles\" list");
      return false;
    }
    json listPresets = doc.value("presets", json::object());
    for (auto& [name, preset] : listPresets.items()) {
      // emplace keeps the first preset of a name. The repeat is reported but reading goes on, so
      // further repeats show up in the same run.
      if (!presets.emplace(name, preset).second) error(file + ": preset \"" + name + "\" is defined twice");
    }
    for (json& b : doc["bundles"]) {
      if (b.is_object()) b["list"] = file;
      bundles.push_back(std::move(b));
    }
  }
  return true;
}

// The bytes of the asset's "file"; false (and an error when it is named) otherwise.
bool LoadFile(const fs::path& src, const json& a, std::string& bytes, const ErrorFn& error) {
  std::string file = a.value("file", std::string());
  if (file.empty()) return false;
  if (!ReadFile(src / file, bytes)) {
    error("cannot read " + (src / file).string());
    return false;
  }
  return true;
}

// A sprite's or texture's image: drawn from "generate", else decoded from "file".
std::shared_ptr<Texture2D> LoadImage(const fs::path& src, const json& a, const SpritePresets& presets,
                                     const ErrorFn& error) {
  // "generate" wins when an asset has both members. The generator returns an image even when it
  // reports problems, so the asset still takes its place in the build while the errors make the
  // result not ok.
  if (a.contains("generate")) {
    std::vector<std::string> problems;
    auto image = GenerateSprite(a["generate"], presets, problems);
    for (const std::string& p : problems) error("sprite " + a.value("name", std::string()) + ": " + p);
    return image;
  }
  std::string bytes;
  if (!LoadFile(src, a, bytes, error)) return nullptr;
  auto t = DecodeImage(bytes);
  if (!t) error("not an image: " + a.value("file", std::string()));
  return t;
}

// A mono sine wave whose volume falls in a straight line from a peak of 8000 towards zero, so that
// it does not end with a click. 0.1 seconds at 22050 samples a second make 2205 samples. The lower
// limit of 0.01 seconds still gives 220, so the division by n is never by zero.
std::string GenerateTone(const json& g) {
  AudioClip clip;
  clip.channels = 1;
  clip.frequency = 22050;
  float tone = g.value("tone", 440.0f);
  float seconds = std::clamp(g.value("seconds", 0.2f), 0.01f, 30.0f);
  auto n = static_cast<std::size_t>(seconds * clip.frequency);
  clip.samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    float env = 1.0f - static_cast<float>(i) / static_cast<float>(n);
    clip.samples[i] = static_cast<int16_t>(std::sin(6.2831853f * tone * static_cast<float>(i) / clip.frequency) * 8000 * env);
  }
  return EncodeWav(clip);
}

// A sprite waiting for its atlas. The main loop fills name, image and meta; Pack sets x and y,
// which mean nothing before that.
struct Packed {
  std::string name;
  std::shared_ptr<Texture2D> image;
  json meta;
  int x = 0, y = 0;
};

// Shelf packing, one pixel apart, into a texture 1024 pixels wide at most.
std::shared_ptr<Texture2D> Pack(std::vector<Packed>& sprites) {
  const int maxWidth = 1024;
  int x = 0, y = 0, shelf = 0, width = 1;
  for (Packed& p : sprites) {
    // Sprites of 500x40, 500x60 and 100x20 land at (0, 0), (501, 0) and (0, 61): the third would
    // end at 1002 + 100 = 1102, past 1024. The test x > 0 lets a sprite wider than the limit stay
    // at the start of its shelf, and the texture then grows to hold it.
    if (x > 0 && x + p.image->width() > maxWidth) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    p.x = x;
    p.y = y;
    x += p.image->width() + 1;
    shelf = std::max(shelf, p.image->height());
    width = std::max(width, x);
  }
  // The size is known only after all the placing, hence the second loop for copying. Both sides
  // are at least 1, so an atlas that no sprite names still gets a valid texture.
  auto tex = std::make_shared<Texture2D>(width, std::max(1, y + shelf));
  for (const Packed& p : sprites) {
    for (int py = 0; py < p.image->height(); ++py) {
      for (int px = 0; px < p.image->width(); ++px) tex->SetPixel(p.x + px, p.y + py, p.image->GetPixel(px, py));
    }
  }
  return tex;
}

// The result keeps its dot. A generated tone without a "file" takes the default, which gives it
// ".wav".
std::string Extension(const std::string& file, const std::string& def) {
  std::string ext = fs::path(file).extension().string();
  return ext.empty() ? def : ext;
}

}  // namespace

// Only unreadable lists stop the build early, with nothing written. After any later error the
// bundles are still written with whatever could be loaded, so callers have to look at `ok` and not
// at the presence of files.
ContentBuildResult BuildContent(const std::string& sourceFolder, const std::string& streamingFolder,
                                const std::string& resourcesFolder) {
  ContentBuildResult result;
  auto error = [&](const std::string& e) { result.errors.push_back(e); };
  fs::path src(sourceFolder), out(streamingFolder);
  json bundles;
  SpritePresets presets;
  if (!ReadLists(src, bundles, presets, error)) return result;

  // Bundle names and indexes (the address book bundle comes last).
  std::vector<std::string> indexes;
  std::map<std::string, int> indexOf;
  for (const json& b : bundles) {
    std::string name = b.value("name", std::string());
    // The two fixed names belong to bundles that the build itself writes at the end, so a list may
    // not claim them.
    if (name.empty() || name == "StreamingAssets" || name == "config/abconfig.bundle" || indexOf.count(name)) {
      error("bundles.json: bad or repeated bundle name \"" + name + "\"");
      continue;
    }
    // The number is the bundle's position in `indexes`, and asset addresses refer to bundles by
    // it. The two must grow together.
    indexOf[name] = static_cast<int>(indexes.size());
    indexes.push_back(name);
  }
  // Atlases first, so sprites can name them.
  std::vector<std::string> atlasNames;
  // This needs a pass of its own because a sprite may name an atlas that is declared in a later
  // bundle or list.
  std::map<std::string, int> atlasIndex;
  std::map<std::string, std::vector<Packed>> atlasSprites;
  for (const json& b : bundles) {
    for (const json& a : b.value("assets", json::array())) {
      if (a.value("kind", std::string()) == "SpriteAtlas") {
        std::string n = a.value("name", std::string());
        atlasIndex[n] = static_cast<int>(atlasNames.size());
        atlasNames.push_back(n);
      }
    }
  }

  // The address book. An asset is found by kind and name as [bundle index, atlas index], with -1
  // for no atlas; a scene maps straight to its bundle's name.
  json address = {{"indexes", indexes}, {"assetAddresses", json::object()}, {"sceneAddresses", json::object()},
                  {"spriteAtlas", atlasNames}};
  // Writers are kept until the end because a bundle may receive assets in two passes: its own in
  // the main loop, and its atlases after all sprites are known.
  std::map<std::string, BundleWriter> writers;
  std::map<std::string, std::vector<std::string>> directDeps;
  std::map<std::string, std::map<std::string, std::string>> owners;  // kind -> name -> bundle

  auto load = [&](const json& a, std::string& bytes) { return LoadFile(src, a, bytes, error); };
  auto image = [&](const json& a) { return LoadImage(src, a, presets, error); };

  for (const json& b : bundles) {
    std::string bname = b.value("name", std::string());
    if (!indexOf.count(bname)) continue;
    int bindex = indexOf[bname];
    BundleWriter& w = writers[bname];
    w.SetName(bname);
    w.SetScenes(b.value("scenes", false));
    for (const json& d : b.value("deps", json::array())) {
      // indexOf is complete by now, so a bundle may depend on one listed after it.
      if (!d.is_string() || !indexOf.count(d.get<std::string>())) {
        error(bname + ": unknown dependency " + d.dump());
        continue;
      }
      directDeps[bname].push_back(d.get<std::string>());
    }
    for (const json& a : b.value("assets", json::array())) {
      std::string kind = a.value("kind", std::string());
      std::string name = a.value("name", std::string());
      if (kind.empty() || name.empty()) {
        error(bname + ": an asset without kind or name");
        continue;
      }
      // Assets are found by kind and name alone, so a second one would hide the first.
      std::string& owner = owners[kind == "scene" ? "scene" : kind][name];
      if (!owner.empty()) {
        error(b.value("list", std::string()) + ": " + bname + ": " + kind + " \"" + name + "\" is also in " + owner);
        continue;
      }
      // The name is claimed before the asset is loaded, so a second asset of that name is reported
      // even if the first one fails to load.
      owner = bname;
      json meta = json::object();
      // These members go into the index only for sprites and textures; for packed sprites they
      // travel in Packed::meta to the atlas entry.
      for (const char* key : {"pivot", "pixelsPerUnit", "border"}) {
        if (a.contains(key)) meta[key] = a[key];
      }
      std::string bytes;
      std::string path = kind + "/" + name;
      if (kind == "scene") {
        if (!load(a, bytes)) continue;
        // Parsing is only a check here. The bytes are stored as they were read, and a failed check
        // is recorded as an error.
        if (!SceneDocument::Parse(name, bytes)) error(bname + ": scene " + name + " is not a list of root trees");
        address["sceneAddresses"][name] = bname;
        w.AddAsset(kind, name, path + ".json", std::move(bytes));
        continue;
      }
      int atlas = -1;
      if (kind == "Sprite" && a.contains("atlas")) {
        std::string an = a.value("atlas", std::string());
        if (!atlasIndex.count(an)) {
          error(bname + ": sprite " + name + " names an unknown atlas " + an);
          continue;
        }
        auto img = image(a);
        if (!img) continue;
        // A packed sprite adds no file to its own bundle. Its pixels go to the bundle that holds
        // the atlas, while its address still names its own bundle, paired with the atlas's index.
        atlasSprites[an].push_back(Packed{name, img, meta});
        atlas = atlasIndex[an];
      } else if (kind == "Sprite" || kind == "Texture2D") {
        auto img = image(a);
        if (!img) continue;
        w.AddAsset(kind, name, path + ".png", EncodePng(*img), meta);
      } else if (kind == "AudioClip") {
        if (a.contains("generate")) {
          bytes = GenerateTone(a["generate"]);
        } else if (!load(a, bytes)) {
          continue;
        }
        w.AddAsset(kind, name, path + Extension(a.value("file", std::string()), ".wav"), std::move(bytes));
      } else if (kind == "SpriteAtlas") {
        // Written once its sprites are known.
      } else if (kind == "Template") {
        if (!load(a, bytes)) continue;
        if (!Template::Parse(name, bytes)) error(bname + ": template " + name + " is not an object tree");
        w.AddAsset(kind, name, path + ".json", std::move(bytes));
      } else if (kind == "TextAsset" || kind == "Material") {
        if (!load(a, bytes)) continue;
        w.AddAsset(kind, name, path + Extension(a.value("file", std::string()), ".txt"), std::move(bytes));
      } else {
        error(bname + ": unknown asset kind " + kind);
        continue;
      }
      // Two numbers in braces become a JSON array: a sprite of bundle 3 packed into atlas 0 is
      // stored as [3, 0]. Every asset that failed above has left through `continue`, so it gets no
      // address.
      address["assetAddresses"][kind][name] = {bindex, atlas};
    }
  }
  // Atlases: one texture each, with their sprites' rects.
  for (const json& b : bundles) {
    std::string bname = b.value("name", std::string());
    if (!indexOf.count(bname)) continue;
    for (const json& a : b.value("assets", json::array())) {
      if (a.value("kind", std::string()) != "SpriteAtlas") continue;
      std::string an = a.value("name", std::string());
      std::vector<Packed>& sprites = atlasSprites[an];
      // Pack writes the positions into `sprites`, so it has to run before the rects are listed
      // below.
      auto tex = Pack(sprites);
      json list = json::array();
      for (const Packed& p : sprites) {
        json s = p.meta;
        s["name"] = p.name;
        s["rect"] = {p.x, p.y, p.image->width(), p.image->height()};
        list.push_back(std::move(s));
      }
      writers[bname].AddAsset("SpriteAtlas", an, "SpriteAtlas/" + an + ".png", EncodePng(*tex), {{"sprites", list}});
      address["assetAddresses"]["SpriteAtlas"][an] = {indexOf[bname], -1};
    }
  }

  // Manifest: every bundle's dependencies, direct or not, in discovery order.
  AssetBundleManifest manifest;
  for (const std::string& name : indexes) {
    std::vector<std::string> all;
    // Starting with the bundle itself makes cycles end and keeps a bundle out of its own list.
    std::set<std::string> seen{name};
    std::function<void(const std::string&)> walk = [&](const std::string& n) {
      // Depth first: if a needs b and c, and b needs d, the list for a is b, d, c. operator[] may
      // add an empty entry during the recursion; std::map leaves existing elements in place, so
      // the vector being walked stays valid.
      for (const std::string& d : directDeps[n]) {
        if (seen.insert(d).second) {
          all.push_back(d);
          walk(d);
        }
      }
    };
    walk(name);
    manifest.dependencies[name] = all;
  }
  manifest.dependencies["config/abconfig.bundle"] = {};

  json list = json::array();
  auto writeBundle = [&](const std::string& name, const BundleWriter& w) {
    std::string err;
    fs::path file = out / name;
    if (!w.Write(file.string(), &err)) {
      // A bundle that cannot be written is left out of both the bundle list and `written`; the
      // others still go ahead.
      error(err);
      return;
    }
    std::string bytes;
    // The file is read back so that hash and size describe the bytes on disk.
    ReadFile(file, bytes);
    list.push_back({{"url", name},
                    {"name", fs::path(name).filename().string()},
                    {"hash", crypto::Md5Hex(bytes, false)},
                    {"size", static_cast<int64_t>(bytes.size())}});
    result.written.push_back(name);
  };
  // This has to follow the atlas pass, since until then some writers still lack their atlases.
  for (const std::string& name : indexes) writeBundle(name, writers[name]);

  BundleWriter config;
  config.SetName("config/abconfig.bundle");
  config.AddAsset("TextAsset", "assetsbundle", "TextAsset/assetsbundle.json", address.dump(1));
  writeBundle("config/abconfig.bundle", config);

  BundleWriter top;
  top.SetName("StreamingAssets");
  top.AddAsset("AssetBundleManifest", "AssetBundleManifest", "AssetBundleManifest.json", manifest.ToJson());
  writeBundle("StreamingAssets", top);

  // `list` is copied here, so the address book and the manifest bundle have to be written before
  // this line to appear in it.
  json bundleList = {{"windows", json::array()}, {"android", list}, {"ios", json::array()}};
  if (!WriteFileAtomic(out / "bundlelist.json", bundleList.dump(1))) error("cannot write bundlelist.json");

  // Built-in resources: the files under resources/, as they are.
  fs::path res = src / "resources";
  std::error_code ec;
  if (fs::is_directory(res, ec)) {
    for (const auto& entry : fs::recursive_directory_iterator(res, ec)) {
      if (!entry.is_regular_file()) continue;
      std::string bytes;
      // The path relative to "resources" keeps the subfolders: resources/ui/a.png becomes ui/a.png
      // under the target folder.
      fs::path rel = fs::relative(entry.path(), res, ec);
      if (!ReadFile(entry.path(), bytes) || !WriteFileAtomic(fs::path(resourcesFolder) / rel, bytes)) {
        error("cannot copy the resource " + rel.string());
      }
    }
  }
  result.ok = result.errors.empty();
  return result;
}

// Uses the same list reading and image loading as the build, but packs nothing, writes nothing and
// does not check for repeated names. Images that fail to load are skipped.
std::vector<ContentSprite> LoadContentSprites(const std::string& sourceFolder, std::vector<std::string>& errors) {
  auto error = [&](const std::string& e) { errors.push_back(e); };
  fs::path src(sourceFolder);
  json bundles;
  SpritePresets presets;
  std::vector<ContentSprite> out;
  if (!ReadLists(src, bundles, presets, error)) return out;
  for (const json& b : bundles) {
    for (const json& a : b.value("assets", json::array())) {
      std::string kind = a.value("kind", std::string());
      if (kind != "Sprite" && kind != "Texture2D") continue;
      auto img = LoadImage(src, a, presets, error);
      if (!img) continue;
      ContentSprite s{b.value("list", std::string()), b.value("name", std::string()), a.value("name", std::string()),
                      img, Vector4(0, 0, 0, 0)};
      // A border that is not a list of four is ignored without an error and stays zero.
      if (auto it = a.find("border"); it != a.end() && it->is_array() && it->size() == 4) {
        s.border = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
      }
      out.push_back(std::move(s));
    }
  }
  return out;
}

}  // namespace engine
