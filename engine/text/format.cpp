/*
 * Expands composite format strings in one pass from left to right. FormatWith copies plain text,
 * parses each braced item into an index, a width and a format, and asks the chosen FormatArg for
 * its text through ToText. Errors leave as FormatException, which FormatOrKeep turns into a log
 * entry and the unformatted composite.
 */
#include "engine/text/format.h"

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kIndexError =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The branch is picked at compile time for each type the variant can hold. A type added to the
// variant needs its own branch or a ToString overload that takes a format, since the last branch
// calls that.
std::string FormatArg::ToText(std::string_view format) const {
  return std::visit(
      [format](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          // An empty argument gives no text, yet FormatWith still pads it to the item's width.
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, int64_t>) {
          return FormatInteger(v, format);
        } else if constexpr (std::is_same_v<T, uint64_t>) {
          return FormatUnsigned(v, format);
        } else {
          return ToString(v, format);
        }
      },
      value_);
}

std::string FormatWith(std::string_view f, const std::vector<FormatArg>& args) {
  std::string out;
  std::size_t pos = 0;
  const std::size_t n = f.size();
  while (pos < n) {
    char ch = f[pos++];
    if (ch == '}') {
      if (pos < n && f[pos] == '}') {
        out += '}';
        ++pos;
        continue;
      }
      // A closing brace outside an item must be doubled; a lone one is malformed.
      throw FormatException();
    }
    if (ch != '{') {
      out += ch;
      continue;
    }
    if (pos < n && f[pos] == '{') {
      out += '{';
      ++pos;
      continue;
    }
    // {index[,alignment][:format]}
    if (pos >= n || !IsDigit(f[pos])) throw FormatException();
    std::size_t index = 0;
    while (pos < n && IsDigit(f[pos])) {
      index = index * 10 + static_cast<std::size_t>(f[pos++] - '0');
      // Checked after each digit, so the index can't pass 9999999 and never overflows, however
      // many digits follow.
      if (index >= 1000000) throw FormatException();
    }
    while (pos < n && f[pos] == ' ') ++pos;
    bool leftAlign = false;
    int width = 0;
    if (pos < n && f[pos] == ',') {
      ++pos;
      while (pos < n && f[pos] == ' ') ++pos;
      // A minus sign puts the padding after the text: "{0,-5}" with "ab" gives "ab" and three
      // spaces.
      if (pos < n && f[pos] == '-') {
        leftAlign = true;
        ++pos;
      }
      if (pos >= n || !IsDigit(f[pos])) throw FormatException();
      while (pos < n && IsDigit(f[pos])) {
        width = width * 10 + (f[pos++] - '0');
        if (width >= 1000000) throw FormatException();
      }
    }
    while (pos < n && f[pos] == ' ') ++pos;
    std::string spec;
    if (pos < n && f[pos] == ':') {
      ++pos;
      for (;;) {
        if (pos >= n) throw FormatException();
        char c = f[pos++];
        if (c == '{') {
          if (pos < n && f[pos] == '{') {
            spec += '{';
            ++pos;
            continue;
          }
          throw FormatException();
        }
        if (c == '}') {
          if (pos < n && f[pos] == '}') {
            spec += '}';
            ++pos;
            continue;
          }
          // Steps back onto the closing brace, so the check below serves items with and without a
          // format part.
          --pos;
          break;
        }
        spec += c;
      }
    }
    if (pos >= n || f[pos] != '}') throw FormatException();
    ++pos;
    // Tested once the whole item has parsed, so a malformed item reports the syntax error even
    // when its index is also too large.
    if (index >= args.size()) throw FormatException(kIndexError);
    std::string text = args[index].ToText(spec);
    // Alignment counts characters, not bytes.
    int chars = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
    // as one.
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    int pad = width - chars;
    if (pad > 0 && !leftAlign) out.append(static_cast<std::size_t>(pad), ' ');
    out += text;
    if (pad > 0 && leftAlign) out.append(static_cast<std::size_t>(pad), ' ');
  }
  return out;
}

// Also covers a FormatException thrown while an argument is being formatted, such as an unknown
// one-letter date format. Items already expanded are discarded, and other exceptions pass through.
std::string FormatOrKeep(std::string_view composite, const std::vector<FormatArg>& args) {
  try {
    return FormatWith(composite, args);
  } catch (const FormatException& e) {
    Debug::LogError(std::string(e.what()) + " (" + std::string(composite) + ")");
    return std::string(composite);
  }
}

}  // namespace engine
