/*
 * Collects files and their index entries in memory and writes them out as one zip. Write builds
 * the index from the entries, adds it ahead of the files, and gives the result its final name only
 * after the archive has closed without error.
 */
#include "engine/bundles/bundle_writer.h"

#include <zip.h>

#include <filesystem>

namespace engine {

void BundleWriter::AddAsset(const std::string& kind, const std::string& name, const std::string& pathInBundle,
                            std::string bytes, nlohmann::json meta) {
  // The three keys set below replace any of the same name in the caller's meta.
  if (!meta.is_object()) meta = nlohmann::json::object();
  meta["kind"] = kind;
  meta["name"] = name;
  meta["path"] = pathInBundle;
  assets_.push_back(std::move(meta));
  files_[pathInBundle] = std::move(bytes);
}

void BundleWriter::AddFile(const std::string& pathInBundle, std::string bytes) { files_[pathInBundle] = std::move(bytes); }

bool BundleWriter::Write(const std::string& filePath, std::string* error) const {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = filePath + ": " + why;
    return false;
  };
  std::error_code ec;
  fs::path target(filePath);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  fs::path tmp = target;
  // The temporary file sits beside the target, so an existing bundle stays untouched until the new
  // one is complete.
  tmp += ".tmp";
  fs::remove(tmp, ec);
  int err = 0;
  zip_t* z = zip_open(tmp.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return fail("cannot create the zip file");
  std::string index = nlohmann::json{{"name", name_}, {"scenes", scenes_}, {"assets", assets_}}.dump(1);
  auto add = [&](const std::string& path, const std::string& bytes) {
    // The bytes are not copied and are read only when the archive closes, so index and files_ must
    // stay unchanged until then.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!src) return false;
    zip_int64_t idx = zip_file_add(z, path.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      zip_source_free(src);
      return false;
    }
    // A fixed time, so the same content gives the same bytes and the same hash.
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(idx), 315532800, 0);
    return true;
  };
  bool ok = add("bundle.json", index);
  for (const auto& [path, bytes] : files_) ok = ok && add(path, bytes);
  if (!ok) {
    zip_discard(z);
    return fail("cannot add a file");
  }
  if (zip_close(z) != 0) {
    // A failed close leaves the archive open, so it still has to be freed.
    zip_discard(z);
    return fail("cannot write the zip file");
  }
  fs::rename(tmp, target, ec);
  if (ec) return fail("cannot rename: " + ec.message());
  return true;
}

}  // namespace engine
