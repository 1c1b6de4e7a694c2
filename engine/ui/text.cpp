/*
 * Lays out and draws a label of styled text and inline sprites. Build parses the markup into runs,
 * splits these into unbreakable atoms and places the atoms on lines, with positions relative to
 * the top left of the text block. GetLayout caches that result for the current inner width, and
 * the setters that affect layout mark it stale through Invalidate. OnDraw adds the alignment and
 * colours, so these can change without a new layout.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_sprite_asset.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Text, Graphic, [](auto& b) {
  ::engine::FieldProperty<std::string>(b, "text", [](const Text& t) { return t.text(); },
                                       [](Text& t, const std::string& v) { t.SetText(v); });
  VESK_PROP(float, fontSize, SetFontSize);
  SerializeField(b, "alignment", &Text::alignment);
  VESK_PROP(bool, enableWordWrapping, SetEnableWordWrapping);
  VESK_PROP(bool, richText, SetRichText);
  VESK_PROP(Vector4, margin, SetMargin);
  SerializeField(b, "lineSpacing", &Text::lineSpacing);
  VESK_REF(Material, fontSharedMaterial, SetFontSharedMaterial);
});

namespace {

// One unbreakable piece: a word, one CJK character, a space, a sprite.
struct Atom {
  std::string text;
  // Points into the vector of runs held by Build, which must not grow or go away while atoms are
  // in use.
  const RichRun* run;
  bool space = false;
  bool sprite = false;
  bool lineBreak = false;
};

std::size_t Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  // A stray continuation byte or an invalid lead byte counts as one byte, so the scan still moves
  // forward.
  return 1;
}

// Joins the payload bits of an n-byte sequence: E4 B8 AD gives 0x4000 | 0xE00 | 0x2D = 0x4E2D. The
// caller must make sure that n bytes are there from i on.
uint32_t Decode(const std::string& s, std::size_t i, std::size_t n) {
  auto b = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k])); };
  if (n == 1) return b(0);
  if (n == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (n == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// Scripts written without spaces break between any two characters.
bool BreaksAnywhere(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

// Appends the atoms of one run in reading order. The pending word is flushed before a space or a
// freely breaking character is added, so "ab cd" gives "ab", " " and "cd".
void Split(const RichRun& run, std::vector<Atom>& out) {
  const std::string& s = run.text;
  std::string word;
  auto flushWord = [&] {
    if (!word.empty()) out.push_back({word, &run});
    word.clear();
  };
  for (std::size_t i = 0; i < s.size();) {
    // Cut to what is left, so a sequence broken off at the end of the string is not read past it.
    std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
    uint32_t cp = Decode(s, i, n);
    std::string ch = s.substr(i, n);
    i += n;
    if (cp == ' ' || cp == '\t') {
      flushWord();
      // A tab is laid out as a single space.
      out.push_back({" ", &run, true});
    } else if (cp == 0xA0) {
      word += ' ';  // a no-break space joins its neighbours into one piece
    } else if (BreaksAnywhere(cp)) {
      flushWord();
      out.push_back({ch, &run});
    } else {
      word += ch;
    }
  }
  flushWord();
}

// A sprite name takes precedence over an index, and a tag without an asset name uses the default
// asset. The result is null when the asset or glyph is not found, which callers must handle.
Sprite* GlyphOf(const RichRun& r) {
  TextSpriteAsset* asset = r.spriteAsset.empty() ? TextSpriteAsset::Default() : TextSpriteAsset::FindAsset(r.spriteAsset);
  if (!asset) return nullptr;
  return r.spriteName.empty() ? asset->At(r.spriteIndex) : asset->FindGlyph(r.spriteName);
}

Material* DefaultMaterialObject() {
  // Created on first use and shared by the labels without a material of their own. Its address
  // matters, as SetFontSharedMaterial compares against it.
  static Material* m = [] {
    auto* mat = new Material();  // lives as long as the process
    mat->SetName("Default Font Material");
    mat->shader = "TextMeshPro/Distance Field";
    return mat;
  }();
  return m;
}

}  // namespace

Text::Text() = default;

void Text::SetText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  Invalidate();
}
void Text::SetFontSize(float s) {
  // Sizes below 1 are raised to 1, so the rounded size passed to the font is at least 1.
  fontSize_ = std::max(1.0f, s);
  Invalidate();
}
void Text::SetEnableWordWrapping(bool on) {
  wrap_ = on;
  Invalidate();
}
void Text::SetRichText(bool on) {
  rich_ = on;
  Invalidate();
}
void Text::SetMargin(Vector4 m) {
  margin_ = m;
  Invalidate();
}

Material* Text::DefaultFontMaterial() { return DefaultMaterialObject(); }
Material* Text::fontSharedMaterial() const { return material_ ? material_.Get() : DefaultMaterialObject(); }
// The default is stored as null, which fontSharedMaterial turns back into the default. No new
// layout is needed, since Build does not use the material.
void Text::SetFontSharedMaterial(Material* m) { material_ = (m == DefaultMaterialObject()) ? nullptr : m; }

// Places atoms from left to right, each line lower by lineHeight, so y is 0 for the first line and
// negative after it. A maxWidth of 0 or less turns wrapping off, which preferredWidth relies on.
Text::Layout Text::Build(float maxWidth) const {
  Layout L;
  std::vector<RichRun> runs = ParseRichText(text_, rich_);
  std::vector<Atom> atoms;
  for (const RichRun& r : runs) {
    if (r.kind == RichRun::Kind::Text) {
      Split(r, atoms);
    } else if (r.kind == RichRun::Kind::Sprite) {
      atoms.push_back({{}, &r, false, true});
    } else {
      atoms.push_back({{}, &r, false, false, true});
    }
  }
  Font& font = Font::Default();
  int size = static_cast<int>(std::lround(fontSize_));
  // Line spacing is in hundredths of the font size: 10 at size 36 adds 3.6.
  L.lineHeight = font.LineHeight(size) + lineSpacing * fontSize_ / 100.0f;
  float x = 0;
  int line = 0;
  L.lineWidths.push_back(0);
  auto newLine = [&] {
    // Trailing spaces do not count towards a line's width.
    while (!L.items.empty() && L.items.back().run.kind == RichRun::Kind::Text && L.items.back().run.text == " " &&
           L.items.back().pos.y == -line * L.lineHeight) {
      // The test on y above keeps this to the line being closed. It may be exact because the
      // position was computed by the same expression.
      L.lineWidths.back() -= L.items.back().size.x;
      L.items.pop_back();
    }
    ++line;
    x = 0;
    L.lineWidths.push_back(0);
  };
  for (const Atom& a : atoms) {
    if (a.lineBreak) {
      newLine();
      continue;
    }
    Vector2 sz;
    if (a.sprite) {
      Sprite* s = GlyphOf(*a.run);
      float h = fontSize_;
      // The sprite is as tall as the font size and keeps its proportions: 64 by 32 at size 36
      // becomes 72 by 36. Without a usable glyph a square is reserved.
      float w = (s && s->rect.height > 0) ? h * s->rect.width / s->rect.height : h;
      sz = {w, h};
    } else {
      sz = font.Measure(a.text, size, a.run->bold);
    }
    // The test x > 0 lets an atom wider than the whole line stay at the start of a line instead of
    // adding empty ones. The 0.01 absorbs rounding, so text that fits exactly does not wrap.
    if (wrap_ && maxWidth > 0 && x > 0 && x + sz.x > maxWidth + 0.01f) {
      newLine();
      if (a.space) continue;  // a break swallows the space it falls on
    }
    Placed p;
    // The run is copied because the layout outlives the local vector of runs. Its text is then
    // narrowed to this one atom.
    p.run = *a.run;
    if (!a.sprite) p.run.text = a.text;
    p.pos = {x, -line * L.lineHeight};
    p.size = sz;
    L.items.push_back(std::move(p));
    x += sz.x;
    L.lineWidths.back() = x;
  }
  L.width = 0;
  for (float w : L.lineWidths) L.width = std::max(L.width, w);
  L.height = L.lineWidths.size() * L.lineHeight;
  // Empty text still has one entry in lineWidths, so its height has to be set to zero here.
  if (text_.empty()) L.height = 0;
  return L;
}

const Text::Layout& Text::GetLayout() {
  RectTransform* rt = rectTransform();
  float width = rt ? rt->rect().width - margin_.x - margin_.z : 0;
  // Invalidate sets the cached width to -1 to force a rebuild. The returned reference is to the
  // cached member, so a later rebuild changes what it shows.
  if (width != layoutWidth_) {
    layout_ = Build(width);
    layoutWidth_ = width;
  }
  return layout_;
}

// Measures the text unwrapped and leaves the cached layout alone, whereas preferredHeight uses the
// layout wrapped at the current width.
float Text::preferredWidth() { return Build(0).width + margin_.x + margin_.z; }
float Text::preferredHeight() { return GetLayout().height + margin_.y + margin_.w; }
int Text::lineCount() { return text_.empty() ? 0 : static_cast<int>(GetLayout().lineWidths.size()); }

void Text::OnDraw(RenderContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || text_.empty()) return;
  const Layout& L = GetLayout();
  Rect r = rt->rect();
  // With y pointing up, the rectangle starts at its bottom edge, so the bottom margin (w) shifts
  // it and the top margin (y) only shortens it.
  Rect inner{r.x + margin_.x, r.y + margin_.w, r.width - margin_.x - margin_.z, r.height - margin_.y - margin_.w};
  int a = static_cast<int>(alignment);
  // Relies on the order of TextAlignment, three columns to a row: BottomLeft is 6, giving column 0
  // and row 2.
  int col = a % 3, row = a / 3;
  float top = row == 0 ? inner.yMax() : (row == 1 ? inner.center().y + L.height / 2 : inner.yMin() + L.height);
  Color base = DrawColor();
  Material* mat = fontSharedMaterial();
  if (mat && mat->colors.count("_FaceColor")) {
    Color f = mat->colors.at("_FaceColor");
    base = {base.r * f.r, base.g * f.g, base.b * f.b, base.a * f.a};
  }
  float outline = (mat && mat->floats.count("_OutlineWidth")) ? mat->floats.at("_OutlineWidth") : 0;
  Color outlineColor = (mat && mat->colors.count("_OutlineColor")) ? mat->colors.at("_OutlineColor") : Color::Black();
  Font& font = Font::Default();
  int size = static_cast<int>(std::lround(fontSize_));
  for (const Placed& p : L.items) {
    int line = static_cast<int>(std::lround(-p.pos.y / std::max(1.0f, L.lineHeight)));
    float lw = line < static_cast<int>(L.lineWidths.size()) ? L.lineWidths[static_cast<std::size_t>(line)] : 0;
    float left = col == 0 ? inner.xMin() : (col == 1 ? inner.center().x - lw / 2 : inner.xMax() - lw);
    float y = top + p.pos.y;  // the line's top
    Color c = base;
    // A colour tag replaces the label's colour, but its alpha is multiplied by the label's, so
    // tagged text fades with the rest.
    if (p.run.color) c = {p.run.color->r, p.run.color->g, p.run.color->b, p.run.color->a * base.a};
    if (p.run.kind == RichRun::Kind::Sprite) {
      Sprite* s = GlyphOf(p.run);
      if (!s || !s->texture || s->texture->width() <= 0) continue;
      float tw = static_cast<float>(s->texture->width()), th = static_cast<float>(s->texture->height());
      Rect uv{s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
      // Centres the sprite in its line: with a line height of 40 and a sprite of 36, its bottom
      // edge is 2 + 36 below the line's top.
      float gy = y - (L.lineHeight - p.size.y) / 2 - p.size.y;
      // An untagged sprite keeps its own colours and takes only the alpha of the label.
      Color tint = p.run.color ? c : Color{1, 1, 1, base.a};
      DrawRect(ctx, {left + p.pos.x, gy, p.size.x, p.size.y}, s->texture.get(), uv, tint);
      continue;
    }
    const Texture2D* tex = font.Render(p.run.text, size, p.run.bold);
    if (!tex) continue;
    Rect box{left + p.pos.x, y - tex->height(), static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    if (outline > 0) {
      // A width of 0.2 at size 36 gives an offset of 1.8, and less than 1 is raised to 1. Four
      // shifted copies are drawn before the text so that it lies on top of them.
      float o = std::max(1.0f, outline * fontSize_ * 0.25f);
      Color oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
      for (Vector2 d : {Vector2(-o, 0), Vector2(o, 0), Vector2(0, -o), Vector2(0, o)}) {
        DrawRect(ctx, {box.x + d.x, box.y + d.y, box.width, box.height}, tex, {0, 0, 1, 1}, oc);
      }
    }
    DrawRect(ctx, box, tex, {0, 0, 1, 1}, c);
  }
}

}  // namespace engine
