#pragma once
// A rich-text label: colour tags, inline sprite glyphs, bold, line breaks, word
// wrapping inside the rectangle less its margins (CJK text breaks between any two
// characters; a no-break space U+00A0 never breaks), alignment, and a font material
// that can be swapped and set back to the default. Its preferred size is what the
// text needs at the current width.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAlignment {
  TopLeft, Top, TopRight,
  Left, Center, Right,
  BottomLeft, Bottom, BottomRight,
};

class Text : public Graphic {
 public:
  Text();
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  float fontSize() const { return fontSize_; }
  void SetFontSize(float s);
  TextAlignment alignment = TextAlignment::TopLeft;
  bool enableWordWrapping() const { return wrap_; }
  void SetEnableWordWrapping(bool on);
  bool richText() const { return rich_; }
  void SetRichText(bool on);
  // Left, top, right, bottom insets from the rectangle.
  Vector4 margin() const { return margin_; }
  void SetMargin(Vector4 m);
  // Extra space between lines, in font units (0 keeps the font's own).
  float lineSpacing = 0;

  // The material the label draws with ("_OutlineColor" and "_OutlineWidth" give
  // it an outline, "_FaceColor" tints it); the default one unless swapped.
  Material* fontSharedMaterial() const;
  void SetFontSharedMaterial(Material* m);
  static Material* DefaultFontMaterial();

  float preferredWidth();
  float preferredHeight();
  // Lines after wrapping at the current width.
  int lineCount();
  // The text without markup, as shown.
  std::string GetParsedText() const { return StripRichText(rich_ ? text_ : std::string()); }

  void OnDraw(RenderContext& ctx) override;

  // A run of the laid-out text, in the rectangle's local space (baseline-free:
  // y is the line's top).
  struct Placed {
    RichRun run;
    Vector2 pos;
    Vector2 size;
  };
  struct Layout {
    std::vector<Placed> items;
    std::vector<float> lineWidths;
    float lineHeight = 0;
    float width = 0;
    float height = 0;
  };
  const Layout& GetLayout();

 private:
  void Invalidate() { layoutWidth_ = -1; }
  Layout Build(float maxWidth) const;
  std::string text_;
  float fontSize_ = 36;
  bool wrap_ = true;
  bool rich_ = true;
  Vector4 margin_{0, 0, 0, 0};
  Ref<Material> material_;
  Layout layout_;
  float layoutWidth_ = -1;
};

}  // namespace engine
