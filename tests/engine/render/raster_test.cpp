#include "engine/render/raster.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

bool InFan(const Vector2* p, int n, Vector2 q) {
  for (int i = 1; i + 1 < n; ++i) {
    Vector2 a = p[0], b = p[i], c = p[i + 1];
    auto side = [](Vector2 u, Vector2 v, Vector2 w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
    float d1 = side(a, b, q), d2 = side(b, c, q), d3 = side(c, a, q);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

// The GPU draws a fill as its polygon; the rasteriser tests each pixel: both must
// keep the same points.
TEST(FillMask, PolygonKeepsWhatThePixelTestKeeps) {
  for (int method = 1; method <= 5; ++method) {
    for (int origin = 0; origin < 4; ++origin) {
      for (bool cw : {true, false}) {
        for (float amount : {0.0f, 0.1f, 0.37f, 0.5f, 0.74f, 0.93f, 1.0f}) {
          FillMask m{static_cast<FillMask::Method>(method), origin, amount, cw};
          Vector2 poly[7];
          int n = m.Polygon(poly);
          int wrong = 0;
          for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
              Vector2 q((x + 0.37f) / 40, (y + 0.61f) / 40);  // off the diagonals
              if (m.Keeps(q.x, q.y) != (n >= 3 && InFan(poly, n, q))) ++wrong;
            }
          }
          // Points on the cut itself may fall either way.
          EXPECT_LE(wrong, 2) << method << " " << origin << " " << cw << " " << amount;
        }
      }
    }
  }
}

}  // namespace
