#pragma once
// JSON from outside (save files, the cloud archive, server answers, the bundle list)
// is parsed with a bound on its nesting. The tree itself is safe at any depth, but
// copying, comparing and dumping it recurse once per level, so a text nested a
// million levels deep would overflow the stack. The bound is checked on the raw text
// before any tree is built; no record, list or answer of the game comes near it.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace framework {

inline constexpr int kMaxJsonDepth = 64;

// Whether arrays and objects in `text` nest at most `maxDepth` levels. Brackets inside
// strings do not count; a malformed text is left for the parser to refuse.
bool JsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The error text used for a refused nesting, for log lines.
std::string JsonTooDeepMessage(int maxDepth = kMaxJsonDepth);

// Json::parse(text, nullptr, false) that also answers a discarded value for a text
// nested deeper than `maxDepth`.
template <class Json>
Json ParseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
  if (!JsonDepthWithin(text, maxDepth)) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

// The same, throwing: nlohmann's parse error, or std::runtime_error for the nesting.
template <class Json>
Json ParseBoundedJsonOrThrow(std::string_view text, int maxDepth = kMaxJsonDepth) {
  if (!JsonDepthWithin(text, maxDepth)) throw std::runtime_error(JsonTooDeepMessage(maxDepth));
  return Json::parse(text);
}

}  // namespace framework
