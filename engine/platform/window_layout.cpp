/*
 * Works out window and picture rectangles from plain numbers, without asking any window system.
 * FitWindow chooses the window's inner area on a display, Letterbox places the picture in the
 * drawable, and WindowToPicture undoes that placement for pointer positions, so it needs the
 * rectangle Letterbox gave for the same drawable size. Sizes that divide are raised to at least
 * one first.
 */
#include "engine/platform/window_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Example: 1920x1040 usable, reference 1080x1920 and no borders give h = 936 (0.9 of 1040), w =
// 526.5 rounded to 527, placed at x 696, y 52.
PixelRect FitWindow(PixelRect usable, int referenceWidth, int referenceHeight, float fraction, WindowBorders borders) {
  referenceWidth = std::max(1, referenceWidth);
  referenceHeight = std::max(1, referenceHeight);
  double aspect = static_cast<double>(referenceWidth) / referenceHeight;
  int roomW = std::max(1, usable.width - borders.left - borders.right);
  int roomH = std::max(1, usable.height - borders.top - borders.bottom);
  // The height first, in whole pixels; the width follows the aspect.
  long h = std::min(std::lround(usable.height * static_cast<double>(fraction)), static_cast<long>(roomH));
  long w = std::lround(static_cast<double>(h) * aspect);
  long maxW = std::min(std::lround(usable.width * static_cast<double>(fraction)), static_cast<long>(roomW));
  // Too wide: the width becomes the limit and the height is derived back from it. With 400x1000
  // usable and 1080x1920, 506x900 shrinks to 360x640.
  if (w > maxW) {
    w = maxW;
    h = std::lround(static_cast<double>(w) / aspect);
  }
  PixelRect r;
  r.width = std::max(1, static_cast<int>(w));
  r.height = std::max(1, static_cast<int>(h));
  // Centred with its borders, then kept inside the usable area.
  int outerW = r.width + borders.left + borders.right, outerH = r.height + borders.top + borders.bottom;
  int ox = usable.x + (usable.width - outerW) / 2, oy = usable.y + (usable.height - outerH) / 2;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires; an oversized window is pinned to the top left.
  ox = std::clamp(ox, usable.x, std::max(usable.x, usable.x + usable.width - outerW));
  oy = std::clamp(oy, usable.y, std::max(usable.y, usable.y + usable.height - outerH));
  r.x = ox + borders.left;
  r.y = oy + borders.top;
  return r;
}

PixelRect Letterbox(int drawableWidth, int drawableHeight, int referenceWidth, int referenceHeight) {
  drawableWidth = std::max(1, drawableWidth);
  drawableHeight = std::max(1, drawableHeight);
  referenceWidth = std::max(1, referenceWidth);
  referenceHeight = std::max(1, referenceHeight);
  PixelRect r;
  // Compared in integers, so a window of exactly the aspect gets no bars.
  if (static_cast<long long>(drawableWidth) * referenceHeight > static_cast<long long>(drawableHeight) * referenceWidth) {
    r.height = drawableHeight;
    // A 1920x1080 drawable with a 1080x1920 reference gives 607.5, rounded to 608, and bars of 656
    // on both sides.
    r.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(drawableHeight) * referenceWidth / referenceHeight)));
  } else {
    r.width = drawableWidth;
    r.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(drawableWidth) * referenceHeight / referenceWidth)));
  }
  r.x = (drawableWidth - r.width) / 2;
  r.y = (drawableHeight - r.height) / 2;
  return r;
}

PicturePoint WindowToPicture(float x, float y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                             PixelRect viewport) {
  float sx = static_cast<float>(drawableWidth) / std::max(1, windowWidth);
  float sy = static_cast<float>(drawableHeight) / std::max(1, windowHeight);
  // The subtraction from the height turns y upwards. Points over the bars are not clamped: they
  // come out negative or beyond the picture's size.
  return {x * sx - viewport.x, viewport.height - (y * sy - viewport.y)};
}

}  // namespace engine
