/*
 * Checks the text path from markup to pixels: parsing rich text into runs, breaking runs into
 * lines, choosing a font material and drawing glyphs with inline sprites. The parser tests need no
 * engine and compare a compact string form of the runs. The layout and drawing tests place labels
 * on a canvas sized to a 400 by 400 screen and take their expected widths from the default font,
 * so they don't depend on one font's metrics.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/ui/font.h"
#include "engine/ui/text_sprite_asset.h"
#include "support/engine_fixture.h"
#include "ui_test_helpers.h"

using namespace engine;

namespace {

// Flattens runs into one string so that a whole parse can be compared at once. Runs are joined by
// "|", and colour and bold are appended after the run's own text, so "a<color=#FF8000>b</color>c"
// reads "a|b#FF8000|c".
std::string Describe(const std::vector<RichRun>& runs) {
  std::string out;
  for (const RichRun& r : runs) {
    if (!out.empty()) out += "|";
    switch (r.kind) {
      case RichRun::Kind::LineBreak: out += "BR"; break;
      case RichRun::Kind::Sprite:
        // A part the tag didn't give shows as empty, or as -1 for the index: "<sprite=2>" reads
        // "S(,,2)".
        out += "S(" + r.spriteAsset + "," + r.spriteName + "," + std::to_string(r.spriteIndex) + ")";
        break;
      case RichRun::Kind::Text: out += r.text; break;
    }
    if (r.color) {
      char buf[32];
      // Channels are floats from 0 to 1, so they are rounded rather than cut off to get the byte
      // back. Alpha is left out, which is why #11223344 is expected as #112233.
      std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(std::lround(r.color->r * 255)),
                    static_cast<int>(std::lround(r.color->g * 255)), static_cast<int>(std::lround(r.color->b * 255)));
      out += buf;
    }
    if (r.bold) out += "+b";
  }
  return out;
}

TEST(RichText, ParsesColourTagsSpritesAndBreaks) {
  struct Case {
    const char* src;
    const char* want;
  } cases[] = {
      {"plain", "plain"},
      {"a<color=#FF8000>b</color>c", "a|b#FF8000|c"},
      {"<color=red>x<color=#00FF00>y</color>z</color>", "x#FF0000|y#00FF00|z#FF0000"},
      {"<color=\"green\">g</color>", "g#00FF00"},
      {"<color=#F00>r</color><color=#11223344>q</color>", "r#FF0000|q#112233"},
      {"<b>bold</b> thin", "bold+b| thin"},
      {"one\ntwo<br>three", "one|BR|two|BR|three"},
      {"x <sprite=\"icons\" name=\"金币\"> 100", "x |S(icons,金币,-1)| 100"},
      {"<sprite name=\"gem\"><sprite=2><sprite=\"icons\" index=1>", "S(,gem,-1)|S(,,2)|S(icons,,1)"},
      // Not markup: kept as the text it is.
      {"a < b > c", "a < b > c"},
      {"<color=#GGGGGG>bad</color>", "<color=#GGGGGG>bad"},
      {"<unknown>x", "<unknown>x"},
      {"<color=#FF0000", "<color=#FF0000"},
      {"</color>stray", "stray"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseRichText(c.src)), c.want) << c.src;
  // With the second argument false, tags aren't interpreted and stay in the text.
  EXPECT_EQ(Describe(ParseRichText("<b>x</b>", false)), "<b>x</b>");
  EXPECT_EQ(StripRichText("<color=red>金币</color> x<sprite=1>"), "金币 x");
}

class TextTest : public vesk_test::EngineTest {
 protected:
  TextTest() {
    eng().screen().width = 400;
    eng().screen().height = 400;
    canvas_ = vesk_test::OverlayCanvas("Canvas");
  }
  Text* Label(const char* name, Rect r, const std::string& s) {
    auto* t = vesk_test::Box(canvas_, name, r)->gameObject()->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetText(s);
    return t;
  }
  RectTransform* canvas_;
};

TEST_F(TextTest, WrapsAtWordsCjkAnywhereAndNeverAtNoBreakSpace) {
  Font& f = Font::Default();
  // Widths are measured at size 20 without bold, matching the font size that Label sets.
  float word = f.Measure("word", 20, false).x;
  float space = f.Measure(" ", 20, false).x;
  // Room for two words and a space, not three.
  float width = word * 2 + space * 1.5f;
  Text* t = Label("t", {0, 0, width, 100}, "word word word");
  EXPECT_EQ(t->lineCount(), 2);
  float twoLines = t->preferredHeight();
  t->SetText("word\u00A0word\u00A0word");  // held together: one (overflowing) line
  EXPECT_EQ(t->lineCount(), 1);
  t->SetText("word word\nword");
  EXPECT_EQ(t->lineCount(), 2);
  // A line ended by a newline is as high as one ended by wrapping, so both two-line texts give the
  // same height.
  EXPECT_FLOAT_EQ(t->preferredHeight(), twoLines);
  // The 5 above and the 5 below both count towards the preferred height, hence the extra 10.
  t->SetMargin({0, 5, 0, 5});
  EXPECT_FLOAT_EQ(t->preferredHeight(), twoLines + 10);

  float han = f.Measure("金", 20, false).x;
  // Room for three and a half characters holds three, so eight characters break as 3 + 3 + 2.
  // There are no spaces, so the breaks must fall between the characters.
  Text* cjk = Label("cjk", {0, 0, han * 3.5f, 100}, "金币金币金币金币");
  EXPECT_EQ(cjk->lineCount(), 3);
  cjk->SetEnableWordWrapping(false);
  EXPECT_EQ(cjk->lineCount(), 1);
  EXPECT_NEAR(cjk->preferredWidth(), f.Measure("金币金币金币金币", 20, false).x, 1.0f);
}

TEST_F(TextTest, FontMaterialSwapsAndRestores) {
  Text* t = Label("t", {0, 0, 100, 40}, "x");
  Material* def = t->fontSharedMaterial();
  ASSERT_EQ(def, Text::DefaultFontMaterial());
  Material outline;
  t->SetFontSharedMaterial(&outline);
  EXPECT_EQ(t->fontSharedMaterial(), &outline);
  // The default goes back in before the local material goes out of scope, as the label outlives
  // this test body.
  t->SetFontSharedMaterial(def);
  EXPECT_EQ(t->fontSharedMaterial(), def);
}

TEST_F(TextTest, DrawsColouredTextAndInlineSpriteGlyph) {
  // Without a font no glyph would be drawn, and the count of red pixels below could not be met.
  if (!Font::Default().available()) GTEST_SKIP() << "no font installed";
  auto tex = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, {0, 0, 1, 1});
  Sprite coin;
  coin.texture = tex;
  coin.rect = {0, 0, 4, 4};
  TextSpriteAsset icons;
  icons.SetName("icons");
  icons.Add("金币", &coin);
  TextSpriteAsset::Register(&icons);

  Text* t = Label("t", {0, 0, 400, 100}, "<sprite=\"icons\" name=\"金币\"><color=#FF0000>金币金币</color>");
  // Replaces the 20 set by Label. At one pixel per unit an em square is then 40 * 40 = 1600
  // pixels, so the 900 asked for below leaves room for soft edges.
  t->SetFontSize(40);
  Display::Get().RenderNow();
  Texture2D& s = Display::Get().screen();
  int red = 0, blue = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 400; ++x) {
      Color c = s.GetPixel(x, y);
      // Thresholds instead of exact colours leave out blended edge pixels while still telling the
      // red text from the blue sprite.
      if (c.r > 0.8f && c.g < 0.2f && c.b < 0.2f) ++red;
      if (c.b > 0.8f && c.r < 0.2f) ++blue;
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 30 * 30);  // the glyph: one em square
}

}  // namespace
