/*
 * Counts bracket depth in one pass over raw JSON text, leaving every other syntax check to the
 * parser.
 */
#include "framework/json/bounded_json.h"

namespace framework {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        // The bound itself is allowed: with maxDepth 2, "[[" reaches depth 2 and goes on, while
        // "[[[" returns false at the third bracket.
        if (++depth > maxDepth) return false;
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

std::string JsonTooDeepMessage(int maxDepth) {
  return "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
}

}  // namespace framework
