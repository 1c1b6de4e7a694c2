#pragma once
// The software rasteriser every backend draws with: textured, tinted
// parallelograms blended over an RGBA target (rows from the bottom, like textures),
// clipped to a pixel rectangle. Screen and render-texture pixels share the
// convention: x right, y up, pixel (0, 0) at the bottom left.
#include "engine/assets/assets.h"
#include "engine/core/math.h"

namespace engine {

// Cuts part of a quad away, in the quad's own 0..1 space (images filled partly).
struct FillMask {
  enum class Method { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
  Method method = Method::None;
  int origin = 0;
  float amount = 1;
  bool clockwise = true;
  bool Keeps(float u, float v) const;
  // The part kept, as a fan of points in the same space (0 to 7 of them; for radial
  // fills the first is the pivot).
  int Polygon(Vector2 out[7]) const;
};

struct QuadDraw {
  // Screen corners: bottom left, top left, top right, bottom right of the source.
  Vector2 corners[4];
  const Texture2D* texture = nullptr;  // null: a solid colour
  Rect uv{0, 0, 1, 1};                 // of the texture, normalised
  Color color = Color::White();
  float flash = 0;                     // 0..1 towards white (hit flashes)
  FillMask fill;
};

class Raster {
 public:
  static void Clear(Texture2D& target, Color c);
  // Rows [rowBegin, rowEnd) only.
  static void ClearRows(Texture2D& target, Color c, int rowBegin, int rowEnd);
  static void DrawQuad(Texture2D& target, const QuadDraw& q, const Rect& clip);
  // A strip of quads for lines: one segment from a to b, width in pixels.
  static void DrawSegment(Texture2D& target, Vector2 a, Vector2 b, float widthA, float widthB, Color ca, Color cb,
                          const Rect& clip);
  // The quad of such a segment (fully transparent when a and b meet).
  static QuadDraw SegmentQuad(Vector2 a, Vector2 b, float widthA, float widthB, Color ca, Color cb);
  // Darkens towards the edges, blending to `color` (rows [rowBegin, rowEnd); -1: to the top).
  static void Vignette(Texture2D& target, Color color, float intensity, float smoothness, Vector2 center,
                       int rowBegin = 0, int rowEnd = -1);
  // How far a point (0..1 over the target) goes towards the vignette colour (0..1).
  static float VignetteWeight(float nx, float ny, float intensity, float smoothness, Vector2 center);
  // The whole target as a pixel rectangle.
  static Rect Bounds(const Texture2D& t) { return {0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())}; }
};

}  // namespace engine
