#include "engine/platform/window_layout.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(WindowLayout, FirstWindowFitsTheDisplayItOpensOn) {
  struct Case {
    PixelRect usable;
    WindowBorders borders;
    PixelRect want;
  };
  const Case cases[] = {
      // An 800-pixel laptop screen with a top panel: 90% of the 773 usable rows.
      {{0, 27, 1280, 773}, {}, {444, 65, 392, 696}},
      // A 2160-pixel display.
      {{0, 0, 3840, 2160}, {}, {1373, 108, 1094, 1944}},
      // Title bar and frame count against the room, and stay on the display.
      {{0, 0, 1280, 800}, {30, 2, 2, 2}, {437, 54, 405, 720}},
      // A very wide but shallow area: the height decides.
      {{100, 0, 5000, 300}, {}, {2524, 15, 152, 270}},
      // A narrow, tall area: the width decides.
      {{0, 0, 400, 2000}, {}, {20, 680, 360, 640}},
  };
  for (const Case& c : cases) {
    PixelRect r = FitWindow(c.usable, 1080, 1920, 0.9f, c.borders);
    EXPECT_EQ(r, c.want) << c.usable.width << "x" << c.usable.height;
    EXPECT_GE(r.x - c.borders.left, c.usable.x);
    EXPECT_GE(r.y - c.borders.top, c.usable.y);
    EXPECT_LE(r.x + r.width + c.borders.right, c.usable.x + c.usable.width);
    EXPECT_LE(r.y + r.height + c.borders.bottom, c.usable.y + c.usable.height);
  }
}

TEST(WindowLayout, ResizedWindowKeepsTheAspectWithBars) {
  EXPECT_EQ(Letterbox(540, 960, 1080, 1920), (PixelRect{0, 0, 540, 960}));
  EXPECT_EQ(Letterbox(1000, 960, 1080, 1920), (PixelRect{230, 0, 540, 960}));  // bars left and right
  EXPECT_EQ(Letterbox(540, 1200, 1080, 1920), (PixelRect{0, 120, 540, 960}));  // bars above and below
  EXPECT_EQ(Letterbox(0, 0, 1080, 1920), (PixelRect{0, 0, 1, 1}));             // minimised
}

TEST(WindowLayout, PointerMapsThroughTheBarsAndTheDrawableScale) {
  PixelRect bars = Letterbox(1000, 960, 1080, 1920);  // 230 pixels of bar on each side
  PicturePoint p = WindowToPicture(230, 0, 1000, 960, 1000, 960, bars);
  EXPECT_FLOAT_EQ(p.x, 0);  // the picture's top-left corner
  EXPECT_FLOAT_EQ(p.y, 960);
  p = WindowToPicture(500, 480, 500, 480, 1000, 960, bars);  // a window of half the drawable's pixels
  EXPECT_FLOAT_EQ(p.x, 770);
  EXPECT_FLOAT_EQ(p.y, 0);
}

}  // namespace
