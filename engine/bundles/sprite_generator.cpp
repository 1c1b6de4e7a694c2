/*
 * Draws sprites on the CPU from JSON descriptions: shapes, text, nested groups and effects are
 * blended in list order into a canvas, which then becomes a texture. The canvas holds
 * premultiplied floats with row 0 at the top, while texture rows run from the bottom, so rows are
 * flipped wherever the two meet. A group is painted by a second LayerPainter on a fresh canvas and
 * then blended as one image; the map to canvas pixels and the tint are passed down, and one
 * Context carries presets, errors and nesting depth through the whole tree. GenerateSprite makes a
 * single image, while SpriteCanvas keeps its pixels between calls.
 */
#include "engine/bundles/sprite_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/bundles/sprite_shapes.h"
#include "engine/core/log.h"
#include "engine/ui/font.h"

namespace engine {
namespace {

using art::Box;
using nlohmann::json;

// Premultiplied colour.
struct Premul {
  // Premultiplied values can be added and scaled channel by channel, and fully transparent pixels
  // carry no colour into a blend. Multiplying all four by k fades the pixel.
  float r = 0, g = 0, b = 0, a = 0;
  Premul operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  Premul operator+(const Premul& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

// Half-transparent red (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5). Colours from the JSON stay
// unmultiplied through tinting and mixing and are converted just before blending.
Premul ToPremul(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Row by row from the top, fully transparent at first. at() does not check its arguments, so
// callers clip to the canvas beforehand.
struct Pixels {
  int w = 0, h = 0;
  std::vector<Premul> px;
  Pixels(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height) {}
  Premul& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
  const Premul& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
  void Over(int x, int y, const Premul& s) {
    Premul& d = at(x, y);
    // Source over destination. Half-transparent red over opaque blue gives (0.5, 0, 0, 0.5) + (0,
    // 0, 1, 1) * 0.5 = (0.5, 0, 0.5, 1).
    d = s + d * (1 - s.a);
  }
  // Puts `s` behind what is there.
  void Under(int x, int y, const Premul& s) {
    Premul& d = at(x, y);
    // Only the uncovered part of the pixel takes the new colour, so an opaque pixel does not
    // change.
    d = d + s * (1 - d.a);
  }
};

// x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  // This after o.
  Affine operator*(const Affine& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
            c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
  }
  Affine Inverse() const {
    float det = a * d - b * c;
    // A map that flattens the plane has no inverse. The zero map avoids dividing by zero and sends
    // every point to the origin.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty)};
  }
  // Length scale, for distances and widths.
  float Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
  static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Clockwise on screen (y down), about `center`.
  static Affine RotateAbout(Vector2 center, float degrees) {
    float r = degrees * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    // With y pointing down this sign layout turns clockwise: 90 degrees take (1, 0), to the right,
    // to (0, 1), downwards.
    Affine rot{cs, -sn, sn, cs, 0, 0};
    // Read from right to left: move the centre to the origin, rotate, move back.
    return Translate(center.x, center.y) * rot * Translate(-center.x, -center.y);
  }
};

struct Bounds {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Canvas pixels covered by the box under the map, grown by `margin` pixels.
Bounds PixelBounds(const Box& box, const Affine& m, float margin, int w, int h) {
  // The limits start inside out so that the first corner sets them. All four corners are needed
  // because a rotated box can have its extremes at any of them.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (Vector2 p : {Vector2(box.x, box.y), Vector2(box.x + box.w, box.y), Vector2(box.x, box.y + box.h),
                    Vector2(box.x + box.w, box.y + box.h)}) {
    Vector2 q = m.Apply(p);
    minX = std::min(minX, q.x), minY = std::min(minY, q.y), maxX = std::max(maxX, q.x), maxY = std::max(maxY, q.y);
  }
  Bounds b;
  // Rounding outwards takes in pixels that are only partly covered: x from 10.3 to 20.2 with a
  // margin of 2 gives pixels 8 up to, but not including, 23. A box beside the canvas ends with x1
  // <= x0 or y1 <= y0, and loops over it do nothing.
  b.x0 = std::max(0, static_cast<int>(std::floor(minX - margin)));
  b.y0 = std::max(0, static_cast<int>(std::floor(minY - margin)));
  b.x1 = std::min(w, static_cast<int>(std::ceil(maxX + margin)));
  b.y1 = std::min(h, static_cast<int>(std::ceil(maxY + margin)));
  return b;
}

// Alpha grown by a disc of `radius` pixels, edges kept soft.
std::vector<float> Dilate(const std::vector<float>& alpha, int w, int h, float radius) {
  if (radius <= 0) return alpha;
  std::vector<float> out(alpha.size(), 0.0f);
  int r = static_cast<int>(std::ceil(radius + 0.5f));
  struct Tap {
    int dx, dy;
    float k;
  };
  std::vector<Tap> taps;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      // The weight falls from 1 to 0 over one pixel around the radius. For radius 2, a distance of
      // 1 weighs 1, a distance of 2 weighs 0.5, and from 2.5 on there is no tap.
      float k = std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
      if (k > 0) taps.push_back({dx, dy, k});
    }
  }
  // The work is pixels times taps, and taps grow with the square of the radius, so wide outlines
  // on large canvases are slow.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float best = 0;
      for (const Tap& t : taps) {
        int sx = x + t.dx, sy = y + t.dy;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        // Taking the strongest neighbour, not the sum, keeps the result within the range of the
        // input alpha. Neighbours outside the image count as transparent.
        best = std::max(best, alpha[static_cast<std::size_t>(sy) * w + sx] * t.k);
        if (best >= 1) break;
      }
      out[static_cast<std::size_t>(y) * w + x] = best;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// [r, g, b(, a)] in 0..1, "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or "none".
bool ParseColor(const json& j, Color& out) {
  // Numbers are taken as given, without limiting them to 0..1. `out` is written only on success,
  // so callers can preset a default.
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (const json& v : j)
      if (!v.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
    return true;
  }
  if (!j.is_string()) return false;
  std::string s = j.get<std::string>();
  if (s == "none") {
    out = Color::Clear();
    return true;
  }
  if (s.empty() || s[0] != '#') return false;
  s = s.substr(1);
  if (s.size() == 3 || s.size() == 4) {
    std::string wide;
    // Each digit is doubled: "#f80" becomes ff8800, that is (1, 0.533, 0) with alpha 1.
    for (char c : s) wide += std::string(2, c);
    s = wide;
  }
  if (s.size() != 6 && s.size() != 8) return false;
  float v[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < s.size() / 2; ++i) {
    int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// One per drawing call, shared by reference between all nested painters. It does not own the
// presets or the error list.
struct Context {
  const SpritePresets& presets;
  std::vector<std::string>& errors;
  int depth = 0;
  void Error(const std::string& where, const std::string& what) { errors.push_back(where + ": " + what); }
};

// Paints one list of layers onto one canvas. The map leads from the list's own coordinates to
// canvas pixels, the space is the size of those coordinates and the default rect of a layer, and
// the tint already contains those of the enclosing groups.
class LayerPainter {
 public:
  LayerPainter(Pixels& canvas, const Affine& map, Vector2 space, Color tint, Context& ctx)
      : canvas_(canvas), map_(map), space_(space), tint_(tint), ctx_(ctx) {}

  void DrawAll(const json& layers, const std::string& where) {
    if (!layers.is_array()) {
      ctx_.Error(where, "\"layers\" is not a list");
      return;
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
      // The path leads to the faulty layer in messages, for example "layers[2] (badge).layers[0]"
      // for the first layer of a preset named badge. A bad layer is reported and the rest are
      // still drawn.
      std::string at = where + "[" + std::to_string(i) + "]";
      const json& l = layers[i];
      // The order of the tests decides when a layer has several of these members: a group comes
      // before an effect, then text, then a shape.
      if (!l.is_object()) {
        ctx_.Error(at, "a layer is an object");
      } else if (l.contains("use") || l.contains("layers")) {
        Group(l, at);
      } else if (l.contains("effect")) {
        Effect(l, at);
      } else if (l.contains("text")) {
        Text(l, at);
      } else if (l.contains("shape")) {
        ShapeLayer(l, at);
      } else {
        ctx_.Error(at, "a layer needs \"shape\", \"text\", \"use\", \"layers\" or \"effect\"");
      }
    }
  }

 private:
  // `present` is true only if the key exists and parses. A bad colour is reported and the default
  // is used; both results are multiplied by the tint.
  Color ColorAt(const json& l, const char* key, Color def, const std::string& at, bool& present) {
    present = false;
    auto it = l.find(key);
    if (it == l.end()) return Mul(def, tint_);
    Color c;
    if (!ParseColor(*it, c)) {
      ctx_.Error(at, std::string("\"") + key + "\" is not a colour: " + it->dump());
      return Mul(def, tint_);
    }
    present = true;
    return Mul(c, tint_);
  }
  Color ColorAt(const json& l, const char* key, Color def, const std::string& at) {
    bool present;
    return ColorAt(l, key, def, at, present);
  }

  // The layer's rectangle in the current space: "rect" [x, y, w, h] (default the
  // whole space), shrunk by "inset".
  Box RectOf(const json& l, const std::string& at) {
    Box b{0, 0, space_.x, space_.y};
    if (auto it = l.find("rect"); it != l.end()) {
      if (it->is_array() && it->size() == 4 &&
          std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); })) {
        b = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
      } else {
        ctx_.Error(at, "\"rect\" is not [x, y, width, height]");
      }
    }
    float inset = l.value("inset", 0.0f);
    b.x += inset, b.y += inset, b.w -= 2 * inset, b.h -= 2 * inset;
    // An inset of more than half the size gives an empty box and not a negative one; the callers
    // draw nothing for it. A rect [0, 0, 64, 64] with inset 4 becomes x 4, y 4, 56 by 56.
    b.w = std::max(b.w, 0.0f), b.h = std::max(b.h, 0.0f);
    return b;
  }

  Affine LayerMap(const json& l, const Box& b) {
    float rot = l.value("rotate", 0.0f);
    // The rotation is applied first, in the layer's own coordinates, and the painter's map after
    // it, so the layer turns about the centre of its rect wherever the group lies.
    return rot != 0 ? map_ * Affine::RotateAbout(b.center(), rot) : map_;
  }

  void ShapeLayer(const json& l, const std::string& at) {
    if (!l["shape"].is_string()) {
      ctx_.Error(at, "\"shape\" is not a name");
      return;
    }
    Box box = RectOf(l, at);
    std::string err;
    auto shape = art::MakeShape(l["shape"].get<std::string>(), box, l, err);
    if (!shape) {
      ctx_.Error(at, err);
      return;
    }
    // Checked only after MakeShape, so that a wrong shape is reported even if its box is empty.
    if (box.w <= 0 || box.h <= 0) return;
    bool hasGradient = false, hasOutline = false;
    Color fill = ColorAt(l, "fill", Color::White(), at);
    // The default `fill` is already tinted and would be tinted again here, but `grad` is read only
    // when hasGradient is set.
    Color grad = ColorAt(l, "gradient", fill, at, hasGradient);
    Color line = ColorAt(l, "outline", Color::Clear(), at, hasOutline);
    float opacity = std::clamp(l.value("opacity", 1.0f), 0.0f, 1.0f);
    bool erase = l.value("mode", std::string("normal")) == "erase";
    Affine m = LayerMap(l, box);
    Affine inv = m.Inverse();
    // The square root of the map's area factor, exact for even scaling. A stretch of 4 by 1 counts
    // as 2, so edges and line widths are then approximate.
    float s = m.Scale();
    float width = hasOutline ? l.value("outlineWidth", 2.0f) * s : 0.0f;
    Bounds bb = PixelBounds(box, m, 2, canvas_.w, canvas_.h);
    for (int y = bb.y0; y < bb.y1; ++y) {
      for (int x = bb.x0; x < bb.x1; ++x) {
        // The pixel's centre is mapped back into the layer's space, so the shape itself never has
        // to be transformed.
        Vector2 p = inv.Apply({x + 0.5f, y + 0.5f});
        float d = shape->Distance(p) * s;
        // The distance is negative inside. Half a pixel inside the edge gives full coverage, the
        // edge itself 0.5 and half a pixel outside nothing, which smooths the edge over one pixel.
        float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (outer <= 0) continue;
        if (erase) {
          Premul& px = canvas_.at(x, y);
          px = px * (1 - outer * opacity);
          continue;
        }
        // The same shape shrunk by the outline width. With width 2, a pixel at d = -1 has outer 1
        // and inner 0 and is all outline; at d = -3 both are 1 and it is all fill.
        float inner = hasOutline ? std::clamp(0.5f - (d + width), 0.0f, 1.0f) : outer;
        // Measured in the layer's space, so the gradient turns with the shape. The empty-box check
        // above keeps box.h from being zero.
        Color f = hasGradient ? Mix(fill, grad, std::clamp((p.y - box.y) / box.h, 0.0f, 1.0f)) : fill;
        Premul src = ToPremul(f) * inner + ToPremul(line) * (outer - inner);
        canvas_.Over(x, y, src * opacity);
      }
    }
  }

  void Group(const json& l, const std::string& at) {
    // With "use", the layers and "size" come from the preset, while rect, inset, rotate, tint,
    // opacity and mode are still read from the layer that uses it.
    const json* group = &l;
    std::string where = at;
    if (l.contains("use")) {
      std::string name = l["use"].is_string() ? l["use"].get<std::string>() : std::string();
      auto it = ctx_.presets.find(name);
      if (it == ctx_.presets.end()) {
        ctx_.Error(at, "no preset named " + l["use"].dump());
        return;
      }
      group = &it->second;
      where = at + " (" + name + ")";
    }
    // Without this limit a preset that uses itself, directly or through another, would recurse
    // without end.
    if (ctx_.depth >= 16) {
      ctx_.Error(where, "groups nested too deep (a preset that uses itself?)");
      return;
    }
    Box box = RectOf(l, at);
    Vector2 size(box.w, box.h);
    if (auto it = group->find("size"); it != group->end() && it->is_array() && it->size() == 2) {
      size = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    // Zero sizes must stop here because the scale below divides by them.
    if (size.x <= 0 || size.y <= 0 || box.w <= 0 || box.h <= 0) return;
    // From right to left: scale the group's space to the rect, move it to the rect's corner,
    // rotate, then apply the outer map. A 32 by 32 group in the rect [8, 8, 16, 16] takes (32, 32)
    // to (16, 16) and then to (24, 24).
    Affine m = LayerMap(l, box) * Affine::Translate(box.x, box.y) * Affine::Scaling(box.w / size.x, box.h / size.y);
    Color tint = ColorAt(l, "tint", Color::White(), at);
    // A separate canvas lets opacity and erase act on the finished group, so overlapping layers do
    // not show through each other, and keeps effects inside the group from touching what lies
    // outside it. It has the full canvas size at every nesting level.
    Pixels layer(canvas_.w, canvas_.h);
    ++ctx_.depth;
    LayerPainter(layer, m, size, tint, ctx_).DrawAll(group->value("layers", json::array()), where + ".layers");
    --ctx_.depth;
    float opacity = std::clamp(l.value("opacity", 1.0f), 0.0f, 1.0f);
    bool erase = l.value("mode", std::string("normal")) == "erase";
    for (int y = 0; y < canvas_.h; ++y) {
      for (int x = 0; x < canvas_.w; ++x) {
        const Premul& s = layer.at(x, y);
        if (s.a <= 0) continue;
        if (erase) {
          Premul& px = canvas_.at(x, y);
          px = px * (1 - s.a * opacity);
        } else {
          canvas_.Over(x, y, s * opacity);
        }
      }
    }
  }

  // Effects work on what the current group has drawn so far.
  void Effect(const json& l, const std::string& at) {
    std::string kind = l["effect"].is_string() ? l["effect"].get<std::string>() : std::string();
    float s = map_.Scale();
    std::vector<float> alpha(canvas_.px.size());
    // A copy of the alpha before anything changes, so the effect does not feed on its own output.
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = canvas_.px[i].a;
    if (kind == "outline") {
      Premul c = ToPremul(ColorAt(l, "fill", Color::Black(), at));
      std::vector<float> grown = Dilate(alpha, canvas_.w, canvas_.h, l.value("width", 2.0f) * s);
      bool only = l.value("only", false);
      for (std::size_t i = 0; i < alpha.size(); ++i) {
        Premul& d = canvas_.px[i];
        // "only" replaces each pixel with the part of the grown shape that goes beyond the old
        // one, which clears the solid interior. Otherwise the colour goes behind the pixel, by the
        // same formula as Pixels::Under.
        d = only ? c * std::max(0.0f, grown[i] - alpha[i]) : d + c * grown[i] * (1 - d.a);
      }
    } else if (kind == "shadow") {
      Premul c = ToPremul(ColorAt(l, "fill", Color{0, 0, 0, 0.5f}, at));
      std::vector<float> grown = Dilate(alpha, canvas_.w, canvas_.h, l.value("width", 0.0f) * s);
      Vector2 off(0, 2);
      if (auto it = l.find("offset"); it != l.end() && it->is_array() && it->size() == 2) {
        off = {(*it)[0].get<float>(), (*it)[1].get<float>()};
      }
      // The offset is scaled with the group but not rotated, and is rounded to whole pixels.
      int dx = Mathf::RoundToInt(off.x * s), dy = Mathf::RoundToInt(off.y * s);
      for (int y = 0; y < canvas_.h; ++y) {
        for (int x = 0; x < canvas_.w; ++x) {
          // Each target pixel looks back by the offset: with an offset of (0, 2), pixel (5, 7)
          // takes its shadow from (5, 5).
          int sx = x - dx, sy = y - dy;
          if (sx < 0 || sy < 0 || sx >= canvas_.w || sy >= canvas_.h) continue;
          float a = grown[static_cast<std::size_t>(sy) * canvas_.w + sx];
          if (a > 0) canvas_.Under(x, y, c * a);
        }
      }
    } else {
      ctx_.Error(at, "unknown effect " + l["effect"].dump() + " (outline, shadow)");
    }
  }

  void Text(const json& l, const std::string& at) {
    if (!l["text"].is_string()) {
      ctx_.Error(at, "\"text\" is not a string");
      return;
    }
    std::string text = l["text"].get<std::string>();
    Box box = RectOf(l, at);
    if (text.empty() || box.w <= 0 || box.h <= 0) return;
    Font& font = Font::Default();
    if (!font.available()) {
      static bool warned = false;
      // A missing font is logged once per run of the program and not added to the errors, so a
      // content build can still succeed without one.
      if (!warned) Debug::LogWarning("no font for the text layers of generated sprites: they stay empty");
      warned = true;
      return;
    }
    bool hasOutline = false;
    Color fill = ColorAt(l, "fill", Color::White(), at);
    Color line = ColorAt(l, "outline", Color::Clear(), at, hasOutline);
    float opacity = std::clamp(l.value("opacity", 1.0f), 0.0f, 1.0f);
    bool bold = l.value("bold", true);
    std::string align = l.value("align", std::string("center"));
    float s = map_.Scale();
    // The huge limits stand in for the canvas size: cutting the rect at the right or bottom edge
    // would move centred text and shrink its space.
    Bounds area = PixelBounds(box, map_, 0, 1 << 30, 1 << 30);
    // Whole pixels, because the radius is also used as the margin of the mask below.
    int radius = hasOutline ? std::max(0, Mathf::RoundToInt(l.value("outlineWidth", 2.0f) * s)) : 0;
    int availW = area.x1 - area.x0 - 2 * radius, availH = area.y1 - area.y0 - 2 * radius;
    int px = std::max(4, Mathf::RoundToInt(l.value("fontSize", box.h * 0.6f) * s));

    // Rendered text, and its inked box in top-down rows.
    const Texture2D* t = nullptr;
    int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
    // Render, measure the ink, shrink, try again. The loop is limited because ink size does not
    // follow font size exactly.
    for (int attempt = 0; attempt < 8; ++attempt) {
      t = font.Render(text, px, bold);
      if (!t) return;
      // The box starts inside out; if it stays so, the text has no visible pixel, spaces for
      // instance, and there is nothing to draw.
      inkX0 = t->width(), inkY0 = t->height(), inkX1 = -1, inkY1 = -1;
      for (int y = 0; y < t->height(); ++y) {
        for (int x = 0; x < t->width(); ++x) {
          // Looks at the alpha byte of four-byte pixels, turning the texture's bottom-up rows into
          // top-down y.
          if (t->pixels()[(static_cast<std::size_t>(t->height() - 1 - y) * t->width() + x) * 4 + 3] == 0) continue;
          inkX0 = std::min(inkX0, x), inkX1 = std::max(inkX1, x), inkY0 = std::min(inkY0, y),
          inkY1 = std::max(inkY1, y);
        }
      }
      if (inkX1 < 0) return;
      int inkW = inkX1 - inkX0 + 1, inkH = inkY1 - inkY0 + 1;
      if ((inkW <= availW && inkH <= availH) || px <= 4) break;
      // Scales by the tighter side and always drops at least one pixel, so the loop makes
      // progress. At 40 px with ink 100 by 30 and room for 60 by 40, the guesses are 24 and 53,
      // and the next try is 24.
      px = std::max(4, std::min(px - 1, std::min(px * availW / inkW, px * availH / inkH)));
    }
    int inkW = inkX1 - inkX0 + 1, inkH = inkY1 - inkY0 + 1;
    // The outline's radius is kept free at the aligned side, so the outline stays inside the rect
    // too.
    int left = align == "left"    ? area.x0 + radius
               : align == "right" ? area.x1 - radius - inkW
                                  : area.x0 + (area.x1 - area.x0 - inkW) / 2;
    int top = area.y0 + (area.y1 - area.y0 - inkH) / 2;
    // The ink with a margin for the outline, as alpha.
    int mw = inkW + 2 * radius, mh = inkH + 2 * radius;
    // The margin on every side gives Dilate room to grow the ink; without it the outline would be
    // cut at the ink's edges.
    std::vector<float> mask(static_cast<std::size_t>(mw) * mh, 0.0f);
    for (int y = 0; y < inkH; ++y) {
      for (int x = 0; x < inkW; ++x) {
        int row = t->height() - 1 - (inkY0 + y);
        uint8_t a = t->pixels()[(static_cast<std::size_t>(row) * t->width() + inkX0 + x) * 4 + 3];
        mask[static_cast<std::size_t>(y + radius) * mw + x + radius] = a / 255.0f;
      }
    }
    std::vector<float> grown = Dilate(mask, mw, mh, static_cast<float>(radius));
    for (int y = 0; y < mh; ++y) {
      for (int x = 0; x < mw; ++x) {
        int cx = left - radius + x, cy = top - radius + y;
        if (cx < 0 || cy < 0 || cx >= canvas_.w || cy >= canvas_.h) continue;
        float a = mask[static_cast<std::size_t>(y) * mw + x];
        float g = hasOutline ? std::max(a, grown[static_cast<std::size_t>(y) * mw + x]) : a;
        if (g <= 0) continue;
        // The ink takes the fill and the rest of the grown mask takes the line colour. The outline
        // thus lies outside the letters, whereas a shape's outline lies inside its edge.
        canvas_.Over(cx, cy, (ToPremul(fill) * a + ToPremul(line) * (g - a)) * opacity);
      }
    }
  }

  Pixels& canvas_;
  Affine map_;
  Vector2 space_;
  Color tint_;
  Context& ctx_;
};

std::shared_ptr<Texture2D> ToTexture(const Pixels& p) {
  auto tex = std::make_shared<Texture2D>(p.w, p.h);
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const Premul& c = p.at(x, y);
      float a = std::clamp(c.a, 0.0f, 1.0f);
      // Undoes the premultiplication, since the texture stores plain colours. Pixels without alpha
      // are handled apart to avoid dividing by zero.
      Color out = a > 0 ? Color{c.r / a, c.g / a, c.b / a, a} : Color::Clear();
      tex->SetPixel(x, p.h - 1 - y, out);
    }
  }
  return tex;
}

// The first forms: a filled rectangle, a disc or a frame in one colour, unsmoothed.
std::shared_ptr<Texture2D> GenerateSingle(const json& g, int w, int h, std::vector<std::string>& errors) {
  Color c = Color::White();
  // If parsing fails, `c` stays white and the image is still drawn.
  if (g.contains("color") && !ParseColor(g["color"], c)) errors.push_back("\"color\" is not a colour");
  std::string shape = g.value("shape", std::string("rect"));
  int border = g.value("border", 2);
  auto tex = std::make_shared<Texture2D>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool on = true;
      if (shape == "circle") {
        // Positions are taken relative to the image size, so a non-square image gets an ellipse.
        // At 4 by 4 the corner pixel gives 0.28 and is off, while its neighbour gives 0.16 and is
        // on.
        float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
        on = dx * dx + dy * dy <= 0.25f;
      } else if (shape == "frame") {
        on = x < border || y < border || x >= w - border || y >= h - border;
      }
      // No row flip is needed here: the disc, the frame and the full rectangle look the same
      // upside down.
      tex->SetPixel(x, y, on ? c : Color::Clear());
    }
  }
  return tex;
}

}  // namespace

std::shared_ptr<Texture2D> GenerateSprite(const json& g, const SpritePresets& presets,
                                          std::vector<std::string>& errors) {
  int w = 32, h = 32;
  if (auto it = g.find("size"); it != g.end() && it->is_array() && it->size() >= 2) {
    w = std::clamp((*it)[0].get<int>(), 1, 4096);
    h = std::clamp((*it)[1].get<int>(), 1, 4096);
  }
  try {
    // The presence of "layers" alone chooses between the two forms.
    if (!g.contains("layers")) return GenerateSingle(g, w, h, errors);
    Pixels canvas(w, h);
    Context ctx{presets, errors};
    // With the identity map, the outermost layer coordinates are the sprite's pixels.
    LayerPainter(canvas, Affine{}, Vector2(w, h), Color::White(), ctx).DrawAll(g["layers"], "layers");
    return ToTexture(canvas);
  } catch (const json::exception& e) {
    errors.push_back(std::string("a value of the wrong kind: ") + e.what());
    // What was drawn before the exception is dropped, but the caller still gets a texture of the
    // requested size and not null.
    return std::make_shared<Texture2D>(w, h);
  }
}

// Keeps Pixels, which is local to this source file, out of the class's declaration.
struct SpriteCanvas::Impl {
  Pixels px;
};

SpriteCanvas::SpriteCanvas(int width, int height)
    : impl_(std::make_unique<Impl>(Impl{Pixels(std::max(1, width), std::max(1, height))})) {}
// The destructor and moves are defaulted here because unique_ptr needs the complete Impl to delete
// it. A moved-from canvas holds no Impl, so it may only be destroyed or assigned to.
SpriteCanvas::~SpriteCanvas() = default;
SpriteCanvas::SpriteCanvas(SpriteCanvas&&) noexcept = default;
SpriteCanvas& SpriteCanvas::operator=(SpriteCanvas&&) noexcept = default;
int SpriteCanvas::width() const { return impl_->px.w; }
int SpriteCanvas::height() const { return impl_->px.h; }

// Draws on top of what the canvas already holds, and effects at the top level see those earlier
// pixels as well. If a value of the wrong kind throws, the layers drawn before it stay.
void SpriteCanvas::Draw(const json& layers, const SpritePresets& presets, std::vector<std::string>& errors) {
  try {
    Context ctx{presets, errors};
    LayerPainter(impl_->px, Affine{}, Vector2(width(), height()), Color::White(), ctx).DrawAll(layers, "layers");
  } catch (const json::exception& e) {
    errors.push_back(std::string("a value of the wrong kind: ") + e.what());
  }
}

void SpriteCanvas::Blit(const Texture2D& t, int x0, int y0, float scale) {
  if (scale <= 0 || t.width() == 0 || t.height() == 0) return;
  int dw = std::max(1, Mathf::RoundToInt(t.width() * scale)), dh = std::max(1, Mathf::RoundToInt(t.height() * scale));
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      int cx = x0 + x, cy = y0 + y;
      if (cx < 0 || cy < 0 || cx >= width() || cy >= height()) continue;
      // The source pixels under this one (a box filter when shrinking).
      int sx0 = static_cast<int>(x / scale), sy0 = static_cast<int>(y / scale);
      // At scale 0.5 target column 3 averages source columns 6 and 7. At scale 2 it falls on
      // column 1 alone, so enlarging repeats the nearest pixel.
      int sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) / scale));
      int sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) / scale));
      Premul sum;
      int n = 0;
      for (int sy = sy0; sy < std::min(sy1, t.height()); ++sy) {
        for (int sx = sx0; sx < std::min(sx1, t.width()); ++sx) {
          // Summing premultiplied values keeps the hidden colour of transparent pixels out of the
          // average. Rows are flipped because the canvas counts from the top.
          sum = sum + ToPremul(t.GetPixel(sx, t.height() - 1 - sy));
          ++n;
        }
      }
      if (n > 0) impl_->px.Over(cx, cy, sum * (1.0f / n));
    }
  }
}

// The qualifier is needed: inside the class, the plain name would find this member and not the
// free function.
std::shared_ptr<Texture2D> SpriteCanvas::ToTexture() const { return engine::ToTexture(impl_->px); }

}  // namespace engine
