/*
 * Draws small pictures from JSON descriptions and checks single pixels, counts of pixels or error
 * texts. Each test goes through Draw, which parses the text, hands it to GenerateSprite and
 * returns the texture together with the errors collected on the way. Pixels are then read with a
 * top-left origin, the same way the JSON places its layers. Sample points are chosen well inside
 * or outside a shape, so that edge smoothing does not decide the result.
 */
#include "engine/bundles/sprite_generator.h"

#include <gtest/gtest.h>

#include "engine/ui/font.h"

using namespace engine;
using nlohmann::json;

namespace {

struct Drawn {
  std::shared_ptr<Texture2D> tex;
  std::vector<std::string> errors;
  // Rows counted from the top, as the layers place them.
  Color At(int x, int y) const { return tex->GetPixel(x, tex->height() - 1 - y); }
};

// Malformed JSON throws from json::parse and ends the test, while a well-formed but wrong
// description comes back as text in errors.
Drawn Draw(const std::string& generate, const SpritePresets& presets = {}) {
  Drawn d;
  d.tex = GenerateSprite(json::parse(generate), presets, d.errors);
  return d;
}

TEST(SpriteGenerator, FirstFormsKeepTheirHardEdgedPixels) {
  struct Case {
    const char* generate;
    std::vector<std::string> mask;  // top row first; X is the colour, . is clear
  };
  // The circle mask agrees with testing pixel centres against a radius of 3 around (3, 3): the
  // corner centre (0.5, 0.5) is 3.54 away and clear, its neighbour (1.5, 0.5) is 2.92 away and
  // filled.
  const Case cases[] = {
      {R"({"shape": "rect", "size": [3, 2], "color": [1, 0, 0, 1]})", {"XXX", "XXX"}},
      {R"({"shape": "circle", "size": [6, 6], "color": [1, 0, 0, 1]})",
       {".XXXX.", "XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", ".XXXX."}},
      {R"({"shape": "frame", "size": [5, 4], "border": 1, "color": [1, 0, 0, 1]})",
       {"XXXXX", "X...X", "X...X", "XXXXX"}},
  };
  for (const Case& c : cases) {
    Drawn d = Draw(c.generate);
    EXPECT_TRUE(d.errors.empty()) << c.generate;
    // The size checks are fatal because the loops below index the mask by the texture's size.
    ASSERT_EQ(d.tex->height(), static_cast<int>(c.mask.size())) << c.generate;
    ASSERT_EQ(d.tex->width(), static_cast<int>(c.mask[0].size())) << c.generate;
    for (int y = 0; y < d.tex->height(); ++y) {
      for (int x = 0; x < d.tex->width(); ++x) {
        Color want = c.mask[y][x] == 'X' ? Color{1, 0, 0, 1} : Color::Clear();
        EXPECT_EQ(d.At(x, y), want) << c.generate << " at " << x << "," << y;
      }
    }
  }
  // With neither shape nor size the colour fills a 32 pixel wide square, up to its last corner.
  Drawn plain = Draw(R"({"color": [0, 1, 0, 1]})");
  EXPECT_EQ(plain.tex->width(), 32);
  EXPECT_EQ(plain.At(31, 31), (Color{0, 1, 0, 1}));
}

TEST(SpriteGenerator, ShapesAreAntialiasedWithTheirOutlineAndGradient) {
  Drawn d = Draw(R"({"size": [32, 32], "layers": [
      {"shape": "circle", "fill": "#ff0000", "gradient": "#0000ff", "outline": "#ffffff", "outlineWidth": 3}]})");
  ASSERT_TRUE(d.errors.empty()) << d.errors[0];
  EXPECT_EQ(d.At(0, 0).a, 0.0f);
  // The centre of this pixel is about 14.5 from the middle of a circle of radius 16, so it lies in
  // the 3 pixel band. Green tells the outline apart, since neither gradient colour has any.
  Color edge = d.At(16, 1);  // inside the outline band at the top
  EXPECT_GT(edge.a, 0.9f);
  EXPECT_GT(edge.g, 0.9f);
  // Rows 5 and 26 mirror each other (5 + 26 = 31), so both are equally far inside the outline and
  // differ just by the gradient.
  Color top = d.At(16, 5), bottom = d.At(16, 26);
  EXPECT_EQ(top.a, 1.0f);
  EXPECT_GT(top.r, top.b);
  EXPECT_GT(bottom.b, bottom.r);
  EXPECT_LT(d.At(16, 16).g, 0.01f);
  // Counts partly transparent pixels; a hard edge would give none.
  int soft = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (float a = d.At(x, y).a; a > 0.05f && a < 0.95f) ++soft;
  EXPECT_GT(soft, 20) << "the edge is smoothed";
}

TEST(SpriteGenerator, RectAndRotationPlaceTheShape) {
  // The bar covers x 4 to 44 and y 20 to 28. Its centre (24, 24) is also the centre of the canvas,
  // so a quarter turn swaps the two ranges whichever of them is the pivot.
  const char* bar = R"({"size": [48, 48], "layers": [{"shape": "rect", "rect": [4, 20, 40, 8], "rotate": %s}]})";
  char flat[200], turned[200];
  std::snprintf(flat, sizeof flat, bar, "0");
  std::snprintf(turned, sizeof turned, bar, "90");
  Drawn a = Draw(flat), b = Draw(turned);
  EXPECT_EQ(a.At(6, 24).a, 1.0f);
  EXPECT_EQ(a.At(24, 6).a, 0.0f);
  EXPECT_EQ(b.At(6, 24).a, 0.0f);
  EXPECT_EQ(b.At(24, 6).a, 1.0f);
}

TEST(SpriteGenerator, TheSameObjectAlwaysGivesTheSamePixels) {
  SpritePresets presets{{"mark", json::parse(R"({"size": [8, 8], "layers": [{"shape": "star", "fill": "#fc0"}]})")}};
  const char* g = R"({"size": [40, 40], "layers": [
      {"shape": "roundrect", "inset": 2, "fill": "#345", "gradient": "#123", "outline": "#9ab"},
      {"shape": "humanoid", "rect": [8, 4, 24, 32], "fill": "#e84", "rotate": 10},
      {"use": "mark", "rect": [24, 24, 14, 14], "tint": "#8f8"},
      {"effect": "shadow", "offset": [1, 2]},
      {"text": "A1", "rect": [2, 2, 20, 14], "outline": "#000"}]})";
  Drawn a = Draw(g, presets), b = Draw(g, presets);
  ASSERT_TRUE(a.errors.empty()) << a.errors[0];
  EXPECT_EQ(a.tex->pixels(), b.tex->pixels());
  // A different picture must differ, or the comparison above would also pass for a generator that
  // returns the same blank texture each time.
  Drawn other = Draw(R"({"size": [40, 40], "layers": [{"shape": "slime"}]})");
  EXPECT_NE(a.tex->pixels(), other.tex->pixels());
}

TEST(SpriteGenerator, TextIsDrawnWithItsOutlineInsideItsRect) {
  if (!Font::Default().available()) GTEST_SKIP() << "no label font on this machine";
  for (const char* text : {"金", "AB"}) {
    // The text is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    std::string g = std::string(R"({"size": [64, 48], "layers": [{"text": ")") + text +
                    R"(", "rect": [8, 8, 48, 24], "fontSize": 40, "fill": "#ff0000", "outline": "#0000ff"}]})";
    Drawn d = Draw(g);
    ASSERT_TRUE(d.errors.empty()) << d.errors[0];
    int red = 0, blue = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        Color c = d.At(x, y);
        // Faint edge pixels are left out of both the colour counts and the bounds check.
        if (c.a < 0.5f) continue;
        if (c.r > 0.8f && c.b < 0.2f) ++red;
        if (c.b > 0.8f && c.r < 0.2f) ++blue;
        // The rect covers x 8 to 55 and y 8 to 31, and one more pixel is allowed on each side. A
        // font size of 40 is taller than the 24 pixel rect, so this holds only if the text is
        // shrunk.
        bool inside = x >= 7 && x < 57 && y >= 7 && y < 33;
        EXPECT_TRUE(inside) << text << ": ink at " << x << "," << y << " (shrunk to fit)";
      }
    }
    EXPECT_GT(red, 20) << text;
    EXPECT_GT(blue, 20) << text;
  }
}

TEST(SpriteGenerator, GroupsScaleTheirLayersIntoTheirRectAndTintThem) {
  // The preset fills the left half of a 10 by 10 space. Scaled by 2 into its 20 by 20 rect, that
  // is x 0 to 9, so x 5 is painted and x 15 is clear.
  SpritePresets presets{
      {"left", json::parse(R"({"size": [10, 10], "layers": [{"shape": "rect", "rect": [0, 0, 5, 10]}]})")}};
  Drawn d = Draw(R"({"size": [40, 20], "layers": [
      {"use": "left", "rect": [0, 0, 20, 20], "tint": "#00ff00"},
      {"layers": [{"shape": "rect", "rect": [0, 0, 1, 1], "fill": "#0000ff"}], "size": [2, 2], "rect": [20, 0, 20, 20]}]})",
                 presets);
  ASSERT_TRUE(d.errors.empty()) << d.errors[0];
  EXPECT_EQ(d.At(5, 10), (Color{0, 1, 0, 1}));
  EXPECT_EQ(d.At(15, 10).a, 0.0f);
  // The inline group scales 2 by 2 units to 20 by 20 pixels, so its unit square lands on x 20 to
  // 29 and y 0 to 9.
  EXPECT_EQ(d.At(25, 5), (Color{0, 0, 1, 1}));
  EXPECT_EQ(d.At(35, 15).a, 0.0f);
}

TEST(SpriteGenerator, EffectsAndEraseWorkOnWhatWasDrawnBefore) {
  // The inset circle has radius 8 and the outline reaches to 11. The pixel at (16, 6) is about 9.5
  // from the middle and thus in the ring, while "only" takes the circle itself away.
  Drawn ring = Draw(R"({"size": [32, 32], "layers": [
      {"shape": "circle", "inset": 8}, {"effect": "outline", "fill": "#ff0000", "width": 3, "only": true}]})");
  EXPECT_EQ(ring.At(16, 16).a, 0.0f);
  EXPECT_EQ(ring.At(16, 6).r, 1.0f);
  EXPECT_GT(ring.At(16, 6).a, 0.95f);
  EXPECT_EQ(ring.At(1, 1).a, 0.0f);

  // The rect fills rows 8 to 15 and its shadow, moved down by 4, rows 12 to 19. Row 18 is
  // therefore pure shadow and row 22 is past both.
  Drawn shadow = Draw(R"({"size": [32, 32], "layers": [
      {"shape": "rect", "rect": [8, 8, 16, 8], "fill": "#ffffff"}, {"effect": "shadow", "fill": "#000000", "offset": [0, 4]}]})");
  EXPECT_EQ(shadow.At(12, 10), Color::White());
  EXPECT_EQ(shadow.At(12, 18), Color::Black());
  EXPECT_EQ(shadow.At(12, 22).a, 0.0f);

  // The erasing circle has radius 6, so row 4, about 11.5 from the middle, keeps its full alpha.
  Drawn holed = Draw(R"({"size": [32, 32], "layers": [
      {"shape": "circle"}, {"shape": "circle", "inset": 10, "mode": "erase"}]})");
  EXPECT_EQ(holed.At(16, 16).a, 0.0f);
  EXPECT_EQ(holed.At(16, 4).a, 1.0f);
}

TEST(SpriteGenerator, BadLayersAreErrorsThatNameTheLayer) {
  // This preset uses itself, so drawing it ends only through the limit on nesting.
  SpritePresets presets{{"loop", json::parse(R"({"layers": [{"use": "loop"}]})")}};
  struct Case {
    const char* layers;
    const char* says;
  };
  const Case cases[] = {
      {R"([{"shape": "blob"}])", "layers[0]: unknown shape \"blob\""},
      {R"([{"shape": "rect"}, {"shape": "rect", "fill": "#12"}])", "layers[1]: \"fill\" is not a colour"},
      {R"([{"use": "nothing"}])", "no preset named \"nothing\""},
      {R"([{"use": "loop"}])", "nested too deep"},
      {R"([{"fill": "#fff"}])", "a layer needs"},
      {R"([{"shape": "polygon", "points": [[0, 0], [1, 1]]}])", "three \"points\""},
      {R"([{"shape": "rect", "rect": "all"}])", "\"rect\" is not"},
      {R"([{"effect": "glow"}])", "unknown effect"},
      {R"([{"shape": "rect", "rotate": "left"}])", "wrong kind"},
  };
  for (const Case& c : cases) {
    Drawn d = Draw(std::string(R"({"size": [8, 8], "layers": )") + c.layers + "}", presets);
    ASSERT_FALSE(d.errors.empty()) << c.layers;
    // A part of the first message is enough, which leaves its other wording free to change.
    EXPECT_NE(d.errors[0].find(c.says), std::string::npos) << d.errors[0];
    // A texture of the requested size comes back even when a layer fails.
    EXPECT_EQ(d.tex->width(), 8);
  }
}

}  // namespace
