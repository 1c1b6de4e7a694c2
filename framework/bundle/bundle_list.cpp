#include "framework/bundle/bundle_list.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "framework/json/bounded_json.h"

namespace framework {
namespace {

using nlohmann::json;

std::vector<BundleDetail> ReadList(const json& doc, const char* key) {
  std::vector<BundleDetail> out;
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return out;
  for (const json& e : it->get_ref<const json::array_t&>()) {
    BundleDetail d;
    d.url = e.value("url", std::string());
    d.name = e.value("name", std::string());
    d.hash = e.value("hash", std::string());
    d.size = e.value("size", int64_t{0});
    out.push_back(std::move(d));
  }
  return out;
}

json WriteList(const std::vector<BundleDetail>& list) {
  json a = json::array();
  for (const BundleDetail& d : list) a.push_back({{"url", d.url}, {"name", d.name}, {"hash", d.hash}, {"size", d.size}});
  return a;
}

std::vector<std::string> Parts(const std::string& path, const char* separators) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find_first_of(separators, start);
    parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool AnyPartIs(const std::string& path, const char* separators, std::initializer_list<const char*> bad) {
  for (const std::string& part : Parts(path, separators)) {
    for (const char* b : bad) {
      if (part == b) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<AssetsBundleDownloadInfo> AssetsBundleDownloadInfo::Parse(const std::string& text) {
  json doc = ParseBoundedJson<json>(text);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  AssetsBundleDownloadInfo info;
  try {
    info.windows = ReadList(doc, "windows");
    info.android = ReadList(doc, "android");
    info.ios = ReadList(doc, "ios");
  } catch (const json::exception&) {
    return std::nullopt;
  }
  return info;
}

std::string AssetsBundleDownloadInfo::ToJson() const {
  return json{{"windows", WriteList(windows)}, {"android", WriteList(android)}, {"ios", WriteList(ios)}}.dump(1);
}

bool IsSafeBundlePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find_first_of("\\:") != std::string::npos || path.find('\0') != std::string::npos) return false;
  return !AnyPartIs(path, "/", {"", ".", ".."});
}

bool IsSafeBundleName(const std::string& name) {
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  return !AnyPartIs(name, "/\\", {".."});
}

bool AcceptBundleEntry(const BundleDetail& entry, const std::function<void(const std::string&)>& logError) {
  if (IsSafeBundlePath(entry.url) && IsSafeBundleName(entry.name)) return true;
  std::string line = "Bundle列表中的路径不安全，已拒绝: url=\"" + entry.url + "\" name=\"" + entry.name + "\"";
  if (logError) {
    logError(line);
  } else {
    engine::Debug::LogError(line);
  }
  return false;
}

bool SameHash(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace framework
