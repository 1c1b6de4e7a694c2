#pragma once
// Where the window opens and where the picture goes in it: pure functions, so the
// sizes chosen for a display can be checked without one.
namespace engine {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct WindowBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The first window for a display's usable area (without panels, y down): the
// reference resolution scaled to `fraction` of the usable height (narrowed when the
// width does not fit), centred, and moved so that the window and its borders stay
// on the display.
PixelRect FitWindow(PixelRect usable, int referenceWidth, int referenceHeight, float fraction = 0.9f,
                    WindowBorders borders = {});

// The largest rectangle of the reference's aspect centred in a drawable area; the
// rest are black bars.
PixelRect Letterbox(int drawableWidth, int drawableHeight, int referenceWidth, int referenceHeight);

// A window point (top-left origin, window coordinates) as a point of the picture
// (bottom-left origin, picture pixels), through the drawable's scale and the bars.
struct PicturePoint {
  float x = 0;
  float y = 0;
};
PicturePoint WindowToPicture(float x, float y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                             PixelRect viewport);

}  // namespace engine
