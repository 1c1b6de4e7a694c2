#pragma once
// Pieces shared by the span and date formatters (internal to engine/text).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/format_exception.h"

namespace engine::text_detail {

inline void AppendPadded(std::string& out, int64_t value, int width) {
  std::string d = std::to_string(value);
  if (static_cast<int>(d.size()) < width) out.append(static_cast<std::size_t>(width) - d.size(), '0');
  out += d;
}

// How often f[pos] repeats from pos on.
inline int RepeatLength(std::string_view f, std::size_t pos) {
  std::size_t end = pos;
  while (end < f.size() && f[end] == f[pos]) ++end;
  return static_cast<int>(end - pos);
}

// Appends the quoted literal starting at f[pos] (the quote); returns its length.
inline int AppendQuoted(std::string& out, std::string_view f, std::size_t pos) {
  char quote = f[pos];
  std::size_t i = pos + 1;
  while (i < f.size() && f[i] != quote) {
    if (f[i] == '\\' && i + 1 < f.size()) ++i;
    out += f[i++];
  }
  if (i >= f.size()) throw FormatException();
  return static_cast<int>(i - pos + 1);
}

// Appends the first `len` of the seven tick digits of a second's fraction; the 'F'
// form drops trailing zeros. Returns whether anything was written.
inline bool AppendFraction(std::string& out, int64_t fraction, int len, bool trim) {
  if (len > 7) throw FormatException();
  int64_t v = fraction;
  for (int i = len; i < 7; ++i) v /= 10;
  if (!trim) {
    AppendPadded(out, v, len);
    return true;
  }
  int effective = len;
  while (effective > 0 && v % 10 == 0) {
    v /= 10;
    --effective;
  }
  if (effective > 0) AppendPadded(out, v, effective);
  return effective > 0;
}

// A quoted literal, an escaped character or a "%x" single specifier at f[pos]:
// appends it (the specifier through `one`) and returns its length; 0 for anything else.
template <class One>
int AppendLiteral(std::string& out, std::string_view f, std::size_t pos, One&& one) {
  char ch = f[pos];
  if (ch == '\'' || ch == '"') return AppendQuoted(out, f, pos);
  if (ch != '%' && ch != '\\') return 0;
  if (pos + 1 >= f.size() || (ch == '%' && f[pos + 1] == '%')) throw FormatException();
  if (ch == '%') {
    out += one(f.substr(pos + 1, 1));
  } else {
    out += f[pos + 1];
  }
  return 2;
}

}  // namespace engine::text_detail
