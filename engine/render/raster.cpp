/*
 * Draws quads, lines, clears and vignettes straight into a texture's RGBA bytes. DrawQuad is the
 * core: it inverts the parallelogram to get u and v per pixel, narrows each row to the span
 * inside, then samples, masks, tints and blends. Lines become quads through SegmentQuad, and
 * partial fills are answered either per pixel by Keeps or as a point fan by Polygon, both built on
 * the same wedge so that they agree.
 */
#include "engine/render/raster.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Clamps first, then rounds to nearest: 0.5 gives 128, and 1.7 gives 255.
inline uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(f) * 255.0f)); }

// Blends a premultiplied-by-nothing source (0..255 components, alpha 0..255) over dst.
inline void Blend(uint8_t* d, int r, int g, int b, int a) {
  if (a <= 0) return;
  if (a >= 255) {
    d[0] = static_cast<uint8_t>(r);
    d[1] = static_cast<uint8_t>(g);
    d[2] = static_cast<uint8_t>(b);
    d[3] = 255;
    return;
  }
  int ia = 255 - a;
  // The 127 rounds the division to nearest. White at alpha 128 over opaque black gives (255 * 128
  // + 127) / 255 = 128, and the alpha line gives 128 + 127 = 255, so an opaque target stays
  // opaque.
  d[0] = static_cast<uint8_t>((r * a + d[0] * ia + 127) / 255);
  d[1] = static_cast<uint8_t>((g * a + d[1] * ia + 127) / 255);
  d[2] = static_cast<uint8_t>((b * a + d[2] * ia + 127) / 255);
  d[3] = static_cast<uint8_t>(a + (d[3] * ia + 127) / 255);
}

// Narrows [lo, hi) to the x where 0 <= f0 + k*x < 1.
inline void Narrow(float f0, float k, float& lo, float& hi) {
  // The function hardly changes along the row, so the row is wholly in or wholly out; hi below lo
  // marks it empty and avoids a division by nearly zero.
  if (std::fabs(k) < 1e-12f) {
    if (f0 < 0 || f0 >= 1) hi = lo - 1;
    return;
  }
  float a = (0 - f0) / k;
  float b = (1 - f0) / k;
  // A negative slope meets the 1 bound before the 0 bound.
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

}  // namespace

namespace {

// A radial fill: the sweep leaves the pivot along `start`.
struct Wedge {
  Vector2 pivot;
  // Its length does not matter: SweptTo takes an angle and Exit stretches the ray to the edge, so
  // the half-length vectors of Radial180 work too.
  Vector2 start;
  float sweep;
};

Wedge WedgeOf(const FillMask& m) {
  Wedge w;
  if (m.method == FillMask::Method::Radial360) {
    static const Vector2 dirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // bottom, right, top, left
    w.pivot = {0.5f, 0.5f};
    // The mask keeps any origin inside the table: 4 picks the same entry as 0.
    w.start = dirs[m.origin & 3];
    w.sweep = 2 * Mathf::PI;
  } else if (m.method == FillMask::Method::Radial180) {
    static const Vector2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
    w.pivot = pivots[m.origin & 3];
    // For the bottom pivot inward is (0, 0.5), so a clockwise sweep starts at (-0.5, 0), pointing
    // left, and passes over the top to the right.
    Vector2 inward = Vector2(0.5f, 0.5f) - w.pivot;
    // Start along the edge, on the side the sweep leaves from.
    w.start = m.clockwise ? Vector2(-inward.y, inward.x) : Vector2(inward.y, -inward.x);
    w.sweep = Mathf::PI;
  } else {
    static const Vector2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom left, top left, top right, bottom right
    w.pivot = pivots[m.origin & 3];
    Vector2 inward = Vector2(0.5f, 0.5f) - w.pivot;
    w.start = m.clockwise ? Vector2(0, inward.y > 0 ? 1.0f : -1.0f) : Vector2(inward.x > 0 ? 1.0f : -1.0f, 0);
    // At the top left and bottom right corners inward has mixed signs, and the two starting edges
    // trade places. From the top left a clockwise sweep leaves to the right and ends pointing
    // down.
    if (m.clockwise && inward.x * inward.y < 0) w.start = Vector2(inward.x > 0 ? 1.0f : -1.0f, 0);
    if (!m.clockwise && inward.x * inward.y < 0) w.start = Vector2(0, inward.y > 0 ? 1.0f : -1.0f);
    w.sweep = Mathf::PI / 2;
  }
  return w;
}

// The angle swept from the start to the point, in the fill's direction, in [0, 2 pi).
float SweptTo(const Wedge& w, bool clockwise, Vector2 p) {
  Vector2 d = p - w.pivot;
  // Cross and dot product give the signed counterclockwise angle. From start (0, -1) to a point
  // straight right of the pivot it is pi/2, which a clockwise fill turns into 3 pi/2.
  float ccw = std::atan2(w.start.x * d.y - w.start.y * d.x, w.start.x * d.x + w.start.y * d.y);
  if (ccw < 0) ccw += 2 * Mathf::PI;
  // Zero stays zero, or points on the starting ray would count as swept last instead of first.
  return clockwise ? (ccw == 0 ? 0 : 2 * Mathf::PI - ccw) : ccw;
}

// Where a ray from a point of the unit square leaves it.
Vector2 Exit(Vector2 p, Vector2 d) {
  // The nearest side the ray heads for wins; directions close to zero are passed over to avoid
  // dividing by them. From (0.5, 0.5) along (1, 0), t is 0.5 and the exit is (1, 0.5).
  float t = 1e30f;
  if (d.x > 1e-7f) t = std::min(t, (1 - p.x) / d.x);
  if (d.x < -1e-7f) t = std::min(t, -p.x / d.x);
  if (d.y > 1e-7f) t = std::min(t, (1 - p.y) / d.y);
  if (d.y < -1e-7f) t = std::min(t, -p.y / d.y);
  return p + d * t;
}

}  // namespace

bool FillMask::Keeps(float u, float v) const {
  if (method == Method::None || amount >= 1) return true;
  if (amount <= 0) return false;
  switch (method) {
    case Method::Horizontal: return origin == 0 ? u <= amount : u >= 1 - amount;
    case Method::Vertical: return origin == 0 ? v <= amount : v >= 1 - amount;
    default: break;
  }
  Wedge w = WedgeOf(*this);
  // The amount is a share of the angle, not of the area.
  return SweptTo(w, clockwise, {u, v}) <= amount * w.sweep;
}

// Radial fills give the pivot, the exit of the starting ray, up to four corners and the exit of
// the ending ray, hence the room for seven points. A bottom Radial360, clockwise at 0.25, yields
// (0.5, 0.5), (0.5, 0), (0, 0), (0, 0.5).
int FillMask::Polygon(Vector2 out[7]) const {
  auto rect = [&](float u0, float v0, float u1, float v1) {
    out[0] = {u0, v0};
    out[1] = {u0, v1};
    out[2] = {u1, v1};
    out[3] = {u1, v0};
    return 4;
  };
  if (method == Method::None || amount >= 1) return rect(0, 0, 1, 1);
  if (amount <= 0) return 0;
  switch (method) {
    case Method::Horizontal: return origin == 0 ? rect(0, 0, amount, 1) : rect(1 - amount, 0, 1, 1);
    case Method::Vertical: return origin == 0 ? rect(0, 0, 1, amount) : rect(0, 1 - amount, 1, 1);
    default: break;
  }
  Wedge w = WedgeOf(*this);
  float end = amount * w.sweep;
  auto along = [&](float a) {
    // The rotation formula turns counterclockwise, so a clockwise sweep negates the angle.
    float s = clockwise ? -a : a;
    return Vector2(w.start.x * std::cos(s) - w.start.y * std::sin(s), w.start.x * std::sin(s) + w.start.y * std::cos(s));
  };
  int n = 0;
  out[n++] = w.pivot;
  out[n++] = Exit(w.pivot, w.start);
  // The square's corners inside the sweep, in the order it reaches them.
  Vector2 corners[4];
  float angles[4];
  int m = 0;
  for (Vector2 c : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
    // A corner that is itself the pivot has no direction to measure.
    if (glm::length(c - w.pivot) < 1e-6f) continue;
    float a = SweptTo(w, clockwise, c);
    // Corners on either bounding ray are already supplied by Exit and would be duplicates.
    if (a <= 0 || a >= end) continue;
    int i = m++;
    // Insertion sort by angle; the fan's outline would cross itself if the corners came in table
    // order.
    for (; i > 0 && angles[i - 1] > a; --i) {
      angles[i] = angles[i - 1];
      corners[i] = corners[i - 1];
    }
    angles[i] = a;
    corners[i] = c;
  }
  for (int i = 0; i < m; ++i) out[n++] = corners[i];
  out[n++] = Exit(w.pivot, along(end));
  return n;
}

void Raster::Clear(Texture2D& target, Color c) { ClearRows(target, c, 0, target.height()); }

void Raster::ClearRows(Texture2D& target, Color c, int rowBegin, int rowEnd) {
  uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  // Rows outside the target are cut off, so a caller may pass a range that overshoots.
  rowBegin = std::max(0, rowBegin);
  rowEnd = std::min(target.height(), rowEnd);
  if (rowBegin >= rowEnd) return;
  auto& p = target.pixels();
  std::size_t end = static_cast<std::size_t>(rowEnd) * target.width() * 4;
  for (std::size_t i = static_cast<std::size_t>(rowBegin) * target.width() * 4; i + 3 < p.size() && i < end; i += 4) {
    p[i] = px[0];
    p[i + 1] = px[1];
    p[i + 2] = px[2];
    p[i + 3] = px[3];
  }
}

// Corner 2 is not read: the shape is taken as the parallelogram spanned by corners 0, 1 and 3.
// Pixels are covered by their centres, and a quad with no area or no alpha draws nothing.
void Raster::DrawQuad(Texture2D& target, const QuadDraw& q, const Rect& clip) {
  Vector2 c0 = q.corners[0];
  Vector2 eu = q.corners[3] - c0;
  Vector2 ev = q.corners[1] - c0;
  float det = eu.x * ev.y - eu.y * ev.x;
  if (std::fabs(det) < 1e-9f || q.color.a <= 0) return;
  float minX = c0.x, maxX = c0.x, minY = c0.y, maxY = c0.y;
  for (const Vector2& c : {c0 + eu, c0 + ev, c0 + eu + ev}) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  // The box rounds outwards to whole pixels, so a clip edge at 2.5 still lets column 2 through.
  int x0 = std::max({0, static_cast<int>(std::floor(std::max(minX, clip.xMin())))});
  int x1 = std::min({target.width(), static_cast<int>(std::ceil(std::min(maxX, clip.xMax())))});
  int y0 = std::max({0, static_cast<int>(std::floor(std::max(minY, clip.yMin())))});
  int y1 = std::min({target.height(), static_cast<int>(std::ceil(std::min(maxY, clip.yMax())))});
  if (x0 >= x1 || y0 >= y1) return;

  // u and v as linear functions of the pixel centre.
  float duX = ev.y / det, duY = -ev.x / det;
  // These four are the inverse of the matrix with columns eu and ev. An upright 10 by 20 quad has
  // det 200, duX = 20 / 200 = 0.1 and dvY = 10 / 200 = 0.05.
  float dvX = -eu.y / det, dvY = eu.x / det;
  const Texture2D* tex = q.texture;
  int tw = tex ? tex->width() : 0, th = tex ? tex->height() : 0;
  if (tex && (tw <= 0 || th <= 0 || tex->pixels().size() < static_cast<std::size_t>(tw) * th * 4)) return;
  const uint8_t* tp = tex ? tex->pixels().data() : nullptr;
  // Tints are scaled to 256, not 255, so that the shift by 8 leaves a full tint exact: 255 * 256
  // >> 8 is 255, while a tint of 0.5 gives 127.
  int tr = static_cast<int>(Mathf::Clamp01(q.color.r) * 256), tg = static_cast<int>(Mathf::Clamp01(q.color.g) * 256);
  int tb = static_cast<int>(Mathf::Clamp01(q.color.b) * 256), ta = static_cast<int>(Mathf::Clamp01(q.color.a) * 256);
  int fl = static_cast<int>(Mathf::Clamp01(q.flash) * 256);
  bool plain = tr == 256 && tg == 256 && tb == 256 && ta == 256 && fl == 0;
  bool masked = q.fill.method != FillMask::Method::None && q.fill.amount < 1;
  uint8_t* dst = target.pixels().data();
  int W = target.width();
  float uvx = q.uv.x * tw, uvy = q.uv.y * th, uvw = q.uv.width * tw, uvh = q.uv.height * th;

  for (int y = y0; y < y1; ++y) {
    float py = y + 0.5f - c0.y;
    float pxs = x0 + 0.5f - c0.x;
    float u0 = pxs * duX + py * duY;  // u at x0
    float v0 = pxs * dvX + py * dvY;
    float lo = 0, hi = static_cast<float>(x1 - x0);
    Narrow(u0, duX, lo, hi);
    Narrow(v0, dvX, lo, hi);
    if (hi <= lo) continue;
    // lo and hi count from x0, and xb is exclusive: 0.5 and 3.5 give columns 1 to 3. The small
    // bias keeps a centre on the low edge in despite rounding, and leaves one on the high edge
    // out.
    int xa = x0 + std::max(0, static_cast<int>(std::ceil(lo - 1e-4f)));
    int xb = x0 + std::min(x1 - x0, static_cast<int>(std::ceil(hi - 1e-4f)));
    uint8_t* row = dst + (static_cast<std::size_t>(y) * W) * 4;
    float ua = u0 + duX * static_cast<float>(xa - x0), va = v0 + dvX * static_cast<float>(xa - x0);
    // Texel coordinates step by a constant per pixel: 16.16 fixed point.
    int32_t fx = static_cast<int32_t>((uvx + ua * uvw) * 65536.0f), fy = static_cast<int32_t>((uvy + va * uvh) * 65536.0f);
    // A 16-texel texture across 32 pixels steps half a texel, 32768, so each texel covers two
    // pixels.
    int32_t dfx = static_cast<int32_t>(duX * uvw * 65536.0f), dfy = static_cast<int32_t>(dvX * uvh * 65536.0f);
    for (int x = xa; x < xb; ++x, fx += dfx, fy += dfy) {
      if (masked) {
        float k = static_cast<float>(x - xa);
        // The mask works in the quad's own 0..1 space, not in texture coordinates, so an atlas
        // region fills like a full texture.
        if (!q.fill.Keeps(ua + duX * k, va + dvX * k)) continue;
      }
      int r = 255, g = 255, b = 255, a = 255;
      if (tp) {
        // The shift drops the fraction, which picks the nearest texel; the clamp holds edge pixels
        // inside the texture when the steps drift.
        int tx = std::clamp(fx >> 16, 0, tw - 1);
        int ty = std::clamp(fy >> 16, 0, th - 1);
        const uint8_t* s = tp + (static_cast<std::size_t>(ty) * tw + tx) * 4;
        a = s[3];
        if (a == 0) continue;
        r = s[0], g = s[1], b = s[2];
      }
      if (!plain) {
        r = (r * tr) >> 8, g = (g * tg) >> 8, b = (b * tb) >> 8, a = (a * ta) >> 8;
        if (fl) {
          // Flash comes after the tint and leaves alpha alone, so the sprite's outline holds. A
          // red of 100 at half flash becomes 100 + (155 * 128 >> 8) = 177.
          r += ((255 - r) * fl) >> 8;
          g += ((255 - g) * fl) >> 8;
          b += ((255 - b) * fl) >> 8;
        }
      }
      Blend(row + static_cast<std::size_t>(x) * 4, r, g, b, a);
    }
  }
}

QuadDraw Raster::SegmentQuad(Vector2 a, Vector2 b, float widthA, float widthB, Color ca, Color cb) {
  QuadDraw q;
  Vector2 d = b - a;
  float len = glm::length(d);
  if (len < 1e-6f) {
    // Zero alpha is the signal to draw nothing; DrawQuad and DrawList::Quad both drop such a quad.
    q.color.a = 0;
    return q;
  }
  Vector2 n(-d.y / len, d.x / len);
  // One segment has a single width and a single colour, the mean of its ends: widths 2 and 6 give
  // 4. Thin lines are held at one pixel so that they do not fall between pixel centres.
  float w = std::max(1.0f, (widthA + widthB) * 0.5f);
  q.corners[0] = a - n * (w / 2);
  q.corners[1] = a + n * (w / 2);
  q.corners[2] = b + n * (w / 2);
  q.corners[3] = b - n * (w / 2);
  q.color = {(ca.r + cb.r) / 2, (ca.g + cb.g) / 2, (ca.b + cb.b) / 2, (ca.a + cb.a) / 2};
  return q;
}

void Raster::DrawSegment(Texture2D& target, Vector2 a, Vector2 b, float widthA, float widthB, Color ca, Color cb,
                         const Rect& clip) {
  DrawQuad(target, SegmentQuad(a, b, widthA, widthB, ca, cb), clip);
}

float Raster::VignetteWeight(float nx, float ny, float intensity, float smoothness, Vector2 center) {
  // The floor keeps the division below away from zero.
  float soft = std::max(0.01f, smoothness);
  float dx = nx - center.x, dy = ny - center.y;
  float dist = std::sqrt(dx * dx + dy * dy) * 2 * intensity;
  // With intensity 1 and smoothness 0.2 around the middle, the point (0.95, 0.5) has dist 0.9, so
  // t is 0.5 and the smoothstep returns 0.5; up to dist 0.8 the weight is 0.
  float t = Mathf::Clamp01((dist - (1 - soft)) / soft);
  return t * t * (3 - 2 * t);
}

void Raster::Vignette(Texture2D& target, Color color, float intensity, float smoothness, Vector2 center,
                      int rowBegin, int rowEnd) {
  if (intensity <= 0) return;
  int W = target.width(), H = target.height();
  uint8_t* p = target.pixels().data();
  rowEnd = rowEnd < 0 ? H : std::min(H, rowEnd);
  for (int y = std::max(0, rowBegin); y < rowEnd; ++y) {
    for (int x = 0; x < W; ++x) {
      // The weight uses the full height even for a row range, so bands drawn separately join
      // without a seam. Alpha is left as it was.
      float k = VignetteWeight((x + 0.5f) / W, (y + 0.5f) / H, intensity, smoothness, center);
      if (k <= 0) continue;
      uint8_t* d = p + (static_cast<std::size_t>(y) * W + x) * 4;
      d[0] = ToByte(d[0] / 255.0f + (color.r - d[0] / 255.0f) * k);
      d[1] = ToByte(d[1] / 255.0f + (color.g - d[1] / 255.0f) * k);
      d[2] = ToByte(d[2] / 255.0f + (color.b - d[2] / 255.0f) * k);
    }
  }
}

}  // namespace engine
