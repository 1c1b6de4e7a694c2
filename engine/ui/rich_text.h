#pragma once
// Rich-text markup of labels, read into runs: <color=#RRGGBB[AA]>, <color=#RGB>,
// <color=red> or <color="red"> ... </color> (nested), <b>, <i>, <br> and line
// breaks, and inline sprites <sprite="asset" name="glyph">, <sprite name="glyph">,
// <sprite=index>, <sprite="asset" index=n>. A tag it does not know stays as text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct RichRun {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;            // UTF-8 (Text runs)
  std::optional<Color> color;  // set inside a colour tag
  bool bold = false;
  bool italic = false;
  std::string spriteAsset;     // empty: the default sprite asset
  std::string spriteName;
  int spriteIndex = -1;
};

// With rich text off, the whole string is one text run (line breaks still split).
std::vector<RichRun> ParseRichText(std::string_view source, bool richText = true);
// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a colour name; nothing when malformed.
std::optional<Color> ParseTagColor(std::string_view value);
// The text without any markup (sprites dropped).
std::string StripRichText(std::string_view source);

}  // namespace engine
