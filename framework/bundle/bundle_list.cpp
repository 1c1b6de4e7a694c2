/*
 * Turns the text of a bundle list into per-platform vectors and back, and decides which paths may
 * be used. Parsing is all or nothing: the helpers throw MalformedList at the first member of the
 * wrong kind and Parse turns that into nullopt, so a half-read list is never returned. The path
 * rules are not applied while parsing; a caller passes the result through AcceptBundleList or
 * AcceptBundleEntry before it uses the paths.
 */
#include "framework/bundle/bundle_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "framework/json/bounded_json.h"

namespace framework {
namespace {

using nlohmann::json;

// A list that does not hold to its form is refused whole.
struct MalformedList {};

// A missing key gives an empty string, but a null or a number under the key refuses the list.
std::string Text(const json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end()) return {};
  if (!it->is_string()) throw MalformedList{};
  return it->get<std::string>();
}

// Range-checked before converting: a size such as 1e300 has no 64-bit value.
int64_t Size(const json& entry) {
  auto it = entry.find("size");
  if (it == entry.end()) return 0;
  // Tested before is_number_integer, which is true for unsigned values too. 9223372036854775808
  // (2^63) is parsed as unsigned and refused here instead of turning negative.
  if (it->is_number_unsigned()) {
    if (it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) throw MalformedList{};
    return static_cast<int64_t>(it->get<uint64_t>());
  }
  if (it->is_number_integer()) return it->get<int64_t>();
  // A size written as 1e3 arrives as a float and is taken as 1000, while 1.5 differs from its
  // truncation and is refused.
  if (it->is_number_float()) {
    const double v = it->get<double>();
    // 2^63 is exactly representable; every double below it converts.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0) || v != std::trunc(v)) throw MalformedList{};
    return static_cast<int64_t>(v);
  }
  throw MalformedList{};
}

std::vector<BundleDetail> ReadList(const json& doc, const char* key) {
  std::vector<BundleDetail> out;
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return out;
  if (!it->is_array()) throw MalformedList{};
  for (const json& e : *it) {
    if (!e.is_object()) throw MalformedList{};
    BundleDetail d;
    d.url = Text(e, "url");
    d.name = Text(e, "name");
    d.hash = Text(e, "hash");
    d.size = Size(e);
    out.push_back(std::move(d));
  }
  return out;
}

json WriteList(const std::vector<BundleDetail>& list) {
  json a = json::array();
  for (const BundleDetail& d : list) a.push_back({{"url", d.url}, {"name", d.name}, {"hash", d.hash}, {"size", d.size}});
  return a;
}

// Empty parts are kept: "a//b" gives "a", "", "b", and "a/" gives "a", "". IsSafeBundlePath needs
// them to refuse doubled and trailing slashes.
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

// Compares whole parts, so "a/../b" matches ".." but "a/..b" does not.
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
  } catch (const MalformedList&) {
    return std::nullopt;
  }
  return info;
}

// The dump throws when a string is not valid UTF-8.
std::string AssetsBundleDownloadInfo::ToJson() const {
  return json{{"windows", WriteList(windows)}, {"android", WriteList(android)}, {"ios", WriteList(ios)}}.dump(1);
}

bool IsSafeBundlePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  // A NUL needs its own search because it would end the character set literal. Inside a path it
  // would cut the name short in a C file call, so the file opened would not be the one checked.
  if (path.find_first_of("\\:") != std::string::npos || path.find('\0') != std::string::npos) return false;
  return !AnyPartIs(path, "/", {"", ".", ".."});
}

// Looser than the path rule: an empty name, "a//b" and a ':' beyond the second character all pass.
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

bool AcceptBundleList(const AssetsBundleDownloadInfo& list, const std::function<void(const std::string&)>& logError) {
  bool all = true;
  // The call stands left of && so that it still runs after a refusal; the other way round, only
  // the first bad entry would be logged.
  for (const BundleDetail& entry : list.android) all = AcceptBundleEntry(entry, logError) && all;
  return all;
}

bool SameHash(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal takes no end for `b` and would read past a
  // shorter one. The casts keep negative chars out of tolower, where they are undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace framework
