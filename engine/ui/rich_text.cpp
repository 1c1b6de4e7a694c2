/*
 * Splits label markup into runs of text, sprites and line breaks, each text or sprite run carrying
 * the colour in force. ParseRichText scans once, gathering characters in a pending string;
 * ParseTag breaks up what stands between angle brackets, and the tag then changes the style, emits
 * a run or is put back as text. Pending text takes its style when it is flushed, so a flush has to
 * come before each style change. StripRichText reuses the same scan and keeps only text and
 * breaks.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Gives -1 for a character that is not a hex digit, which ParseTagColor relies on to reject bad
// input.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  // One matching pair is removed, and the size test keeps a lone quote character from being taken
  // as both ends.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return s.substr(1, s.size() - 2);
  return s;
}

// Attributes of a tag body like `sprite="coins" name="金币"`: the value right after
// the tag name, then key=value pairs.
struct TagBody {
  std::string name;
  std::string value;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::string Attr(const std::string& key) const {
    for (const auto& [k, v] : attrs)
      if (k == key) return v;
    return {};
  }
  // Tells an attribute that is present but empty from one that is absent, since Attr returns an
  // empty string for both. When a key is repeated, Attr gives the first.
  bool Has(const std::string& key) const {
    for (const auto& [k, v] : attrs)
      if (k == key) return true;
    return false;
  }
};

// Expects i just past the equals sign and leaves it just past the value. Quoted values may hold
// spaces and lose their quotes; unquoted ones run to the next space. An unclosed quote fails the
// whole tag.
bool ReadValue(std::string_view body, std::size_t& i, std::string& out) {
  if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
    char q = body[i++];
    std::size_t end = body.find(q, i);
    if (end == std::string_view::npos) return false;
    out = std::string(body.substr(i, end - i));
    i = end + 1;
    return true;
  }
  std::size_t start = i;
  while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  out = std::string(body.substr(start, i - start));
  return true;
}

bool ParseTag(std::string_view body, TagBody& tag) {
  std::size_t i = 0;
  while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '/' || body[i] == '-')) ++i;
  tag.name = std::string(body.substr(0, i));
  // Tag names match in any case, while attribute keys are kept as written.
  for (char& c : tag.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (tag.name.empty()) return false;
  if (i < body.size() && body[i] == '=') {
    ++i;
    if (!ReadValue(body, i, tag.value)) return false;
  }
  // Each pass consumes at least a key character or an equals sign, so the loop ends even on odd
  // input. A key without a value is stored with an empty one.
  while (i < body.size()) {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    if (i >= body.size()) break;
    std::size_t k = i;
    while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    std::string key(body.substr(k, i - k));
    std::string val;
    if (i < body.size() && body[i] == '=') {
      ++i;
      if (!ReadValue(body, i, val)) return false;
    }
    tag.attrs.emplace_back(std::move(key), std::move(val));
  }
  return true;
}

}  // namespace

std::optional<Color> ParseTagColor(std::string_view value) {
  value = Unquote(value);
  if (value.empty()) return std::nullopt;
  if (value.front() == '#') {
    std::string_view h = value.substr(1);
    // All digits are checked first because the two helpers below use Hex without testing for -1.
    for (char c : h)
      if (Hex(c) < 0) return std::nullopt;
    auto byte = [&](std::size_t i) { return (Hex(h[i]) * 16 + Hex(h[i + 1])) / 255.0f; };
    // Multiplying by 17 doubles the digit: A is 10, and 10 * 17 = 170, the same as AA.
    auto nib = [&](std::size_t i) { return Hex(h[i]) * 17 / 255.0f; };
    if (h.size() == 6) return Color{byte(0), byte(2), byte(4), 1};
    if (h.size() == 8) return Color{byte(0), byte(2), byte(4), byte(6)};
    if (h.size() == 3) return Color{nib(0), nib(1), nib(2), 1};
    if (h.size() == 4) return Color{nib(0), nib(1), nib(2), nib(3)};
    return std::nullopt;
  }
  std::string n(value);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (n == "red") return Color{1, 0, 0, 1};
  if (n == "green") return Color{0, 1, 0, 1};
  if (n == "blue") return Color{0, 0, 1, 1};
  if (n == "white") return Color{1, 1, 1, 1};
  if (n == "black") return Color{0, 0, 0, 1};
  if (n == "yellow") return Color{1, 1, 0, 1};
  if (n == "orange") return Color{1, 0.5f, 0, 1};
  if (n == "purple") return Color{0.63f, 0.13f, 0.94f, 1};
  return std::nullopt;
}

std::vector<RichRun> ParseRichText(std::string_view src, bool richText) {
  std::vector<RichRun> out;
  std::vector<Color> colors;
  // Counters rather than flags, so nested tags work: after two opening b tags and one closing tag
  // the text is still bold. A stray closing tag leaves the count at 0.
  int bold = 0, italic = 0;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    RichRun r;
    r.text = std::move(pending);
    // A moved-from string has an unspecified value, so it is cleared before it is filled again.
    pending.clear();
    if (!colors.empty()) r.color = colors.back();
    r.bold = bold > 0;
    r.italic = italic > 0;
    out.push_back(std::move(r));
  };
  auto lineBreak = [&] {
    flush();
    RichRun r;
    r.kind = RichRun::Kind::LineBreak;
    out.push_back(r);
  };
  std::size_t i = 0;
  while (i < src.size()) {
    char c = src[i];
    if (c == '\n') {
      lineBreak();
      ++i;
      continue;
    }
    // Dropped even with rich text off, so a carriage return and newline pair makes one break.
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c != '<' || !richText) {
      // Copying byte by byte keeps UTF-8 intact, since the bytes of a multi-byte character never
      // equal the ASCII characters tested here.
      pending += c;
      ++i;
      continue;
    }
    std::size_t close = src.find('>', i + 1);
    TagBody tag;
    if (close == std::string_view::npos || !ParseTag(src.substr(i + 1, close - i - 1), tag)) {
      // Only the bracket becomes text and the scan goes on right after it, so a real tag further
      // on is still found: in "1 < 2 <b>x" the first bracket fails for want of a name, and x still
      // comes out bold.
      pending += c;
      ++i;
      continue;
    }
    bool known = true;
    if (tag.name == "color") {
      if (auto col = ParseTagColor(tag.value)) {
        flush();
        colors.push_back(*col);
      } else {
        known = false;
      }
    } else if (tag.name == "/color") {
      flush();
      if (!colors.empty()) colors.pop_back();
    } else if (tag.name == "b" || tag.name == "/b") {
      flush();
      bold += tag.name == "b" ? 1 : (bold > 0 ? -1 : 0);
    } else if (tag.name == "i" || tag.name == "/i") {
      flush();
      italic += tag.name == "i" ? 1 : (italic > 0 ? -1 : 0);
    } else if (tag.name == "br") {
      lineBreak();
    } else if (tag.name == "sprite") {
      flush();
      RichRun r;
      r.kind = RichRun::Kind::Sprite;
      if (!colors.empty()) r.color = colors.back();
      // A value made of digits is an index unless a name is given: <sprite=3> is glyph 3, but
      // <sprite="3" name="x"> looks for x in asset 3. The empty test is needed because all_of is
      // true for an empty range.
      bool valueIsIndex = !tag.value.empty() && std::all_of(tag.value.begin(), tag.value.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
      if (valueIsIndex && !tag.Has("name")) {
        r.spriteIndex = std::stoi(tag.value);
      } else {
        r.spriteAsset = tag.value;
      }
      r.spriteName = tag.Attr("name");
      // An explicit index overrides one taken from the value, and one that is not a number becomes
      // -1.
      if (tag.Has("index")) {
        std::string idx = tag.Attr("index");
        r.spriteIndex = (!idx.empty() && std::all_of(idx.begin(), idx.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
                            ? std::stoi(idx)
                            : -1;
      }
      // An asset alone does not say which glyph to draw, so such a tag stays as text.
      if (r.spriteName.empty() && r.spriteIndex < 0) {
        known = false;
      } else {
        out.push_back(std::move(r));
      }
    } else if (tag.name == "size" || tag.name == "/size" || tag.name == "u" || tag.name == "/u" || tag.name == "s" ||
               tag.name == "/s" || tag.name == "noparse" || tag.name == "/noparse") {
      // Accepted and not drawn differently.
    } else {
      known = false;
    }
    if (!known) {
      // Copied from the source rather than rebuilt from the parsed tag, which keeps its case,
      // quotes and spacing.
      pending.append(src.substr(i, close - i + 1));
    }
    i = close + 1;
  }
  flush();
  return out;
}

std::string StripRichText(std::string_view source) {
  std::string out;
  for (const RichRun& r : ParseRichText(source)) {
    if (r.kind == RichRun::Kind::Text) out += r.text;
    if (r.kind == RichRun::Kind::LineBreak) out += '\n';
  }
  return out;
}

}  // namespace engine
