/*
 * Turns a shape name, a box and a JSON layer into an object that gives the signed distance from a
 * point to the shape, negative inside. MakeShape looks the name up in the table from Makers, and
 * the maker found there lays out its parts, either in unit coordinates that Fit scales to the box
 * or straight in box units. Each part is stored in a Compound as a distance function, and
 * Compound::Distance takes the smallest result. The stored functions hold copies of their scaled
 * numbers, because the Fit they came from is a temporary that ends with the MakeShape call.
 */
#include "engine/bundles/sprite_shapes.h"

#include <cmath>
#include <functional>
#include <map>

namespace engine::art {
namespace {

using nlohmann::json;
using Points = std::vector<Vector2>;

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// Exact distance to a simple polygon (convex or not), sign by crossings.
float PolygonDistance(const Points& v, Vector2 p) {
  // Distances stay squared through the loop, so a single root at the end is enough. The list must
  // not be empty, since v[0] is read before any check.
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    Vector2 e = v[j] - v[i], w = p - v[i];
    // The nearest point of the edge is the projection of p, clamped to the segment. The small
    // floor keeps a repeated vertex, whose edge has no length, from dividing by zero.
    Vector2 b = w - e * std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-12f), 0.0f, 1.0f);
    d = std::min(d, Dot(b, b));
    // Counts crossings of a horizontal ray from p. One end is compared with >= and the other with
    // <, so a vertex level with p is not counted for both of its edges. An odd number of flips
    // leaves s at -1, inside, whichever way the polygon winds.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Measures from a box shrunk by the radius, then takes the radius off again. With half (10, 10)
// and radius 4, the corner itself gives q = (4, 4), so 5.66 - 4 = 1.66: it lies outside the
// rounding. The clamp stops the radius from exceeding the shorter half side.
float RoundBoxDistance(Vector2 p, Vector2 center, Vector2 half, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  Vector2 q = glm::abs(p - center) - half + Vector2(radius, radius);
  return Length(glm::max(q, Vector2(0, 0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A close approximation near the edge, which is all antialiasing and outlines need.
float EllipseDistance(Vector2 p, Vector2 center, Vector2 r) {
  Vector2 q = p - center;
  // k0 is 1 on the edge, and k1 turns the excess back into box units. For radii of 10 and q = (12,
  // 0), k0 is 1.2 and k1 is 0.12, giving 1.2 * 0.2 / 0.12 = 2, which is exact for a circle.
  float k0 = Length(q / r);
  float k1 = Length(q / (r * r));
  // At the centre both lengths are zero, so the division is replaced by the depth to the nearest
  // side.
  if (k1 < 1e-6f) return -std::min(r.x, r.y);
  return k0 * (k0 - 1) / k1;
}

// When a and b coincide, h becomes 0 and the capsule is a circle of radius r around a.
float CapsuleDistance(Vector2 p, Vector2 a, Vector2 b, float r) {
  Vector2 pa = p - a, ba = b - a;
  float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f), 0.0f, 1.0f);
  return Length(pa - ba * h) - r;
}

// A ring of mid radius r and half thickness t, open symmetrically around "up" when
// the half aperture is below pi (round ends).
float ArcDistance(Vector2 p, Vector2 center, float r, float t, float halfAperture) {
  Vector2 q = p - center;
  if (halfAperture >= Mathf::PI) return std::fabs(Length(q) - r) - t;
  // Up is -y in sprite space; fold around the vertical axis.
  Vector2 u(std::fabs(q.x), -q.y);
  // The direction of the arc's end, measured from up. A point turned further from up than this is
  // measured to the end point, which makes the round cap; the others are measured to the circle.
  // At a half aperture of 45 degrees, a point straight to the right is past the end.
  Vector2 sc(std::sin(halfAperture), std::cos(halfAperture));
  float d = (sc.y * u.x > sc.x * u.y) ? Length(u - sc * r) : std::fabs(Length(u) - r);
  return d - t;
}

float PieDistance(Vector2 p, Vector2 center, float r, float halfAperture) {
  Vector2 q = p - center;
  if (halfAperture >= Mathf::PI) return Length(q) - r;
  Vector2 u(std::fabs(q.x), -q.y);
  Vector2 c(std::sin(halfAperture), std::cos(halfAperture));
  float l = Length(u) - r;
  // Distance to the straight side, a segment from the centre to the rim. It counts as positive
  // outside the wedge and negative within, and the maximum with l keeps only what is inside both
  // the circle and the wedge.
  float m = Length(u - c * std::clamp(Dot(u, c), 0.0f, r));
  return std::max(l, m * ((c.y * u.x - c.x * u.y) > 0 ? 1.0f : -1.0f));
}

// A union of parts, each a distance function in box units.
class Compound : public Shape {
 public:
  std::vector<std::function<float(Vector2)>> parts;
  float Distance(Vector2 p) const override {
    // With no parts, every point is far outside. Where parts overlap, the minimum has the right
    // sign, but its depth may be less than the true distance to the joint outline.
    float d = 1e9f;
    for (const auto& f : parts) d = std::min(d, f(p));
    return d;
  }
};

// Unit coordinates (0..1 across the box, y down) to box units.
struct Fit {
  Box b;
  // Each axis scales by its own side, so outlines stretch with the box. Scaling the points before
  // measuring, not the distance afterwards, keeps distances even in a box that is not square.
  Vector2 At(float x, float y) const { return {b.x + x * b.w, b.y + y * b.h}; }
  Vector2 Size(float x, float y) const { return {x * b.w, y * b.h}; }
  // Radii use the shorter side so that they stay round: in a 200 by 100 box, 0.08 becomes 8 in
  // both directions.
  float Len(float v) const { return v * b.minSide(); }
  Points Poly(std::initializer_list<Vector2> unit) const {
    Points out;
    for (Vector2 u : unit) out.push_back(At(u.x, u.y));
    return out;
  }
  Points Poly(const Points& unit) const {
    Points out;
    for (Vector2 u : unit) out.push_back(At(u.x, u.y));
    return out;
  }
};

void AddPolygon(Compound& c, Points pts) {
  c.parts.push_back([pts = std::move(pts)](Vector2 p) { return PolygonDistance(pts, p); });
}
void AddEllipse(Compound& c, const Fit& f, float x, float y, float rx, float ry) {
  Vector2 center = f.At(x, y), r = f.Size(rx, ry);
  c.parts.push_back([center, r](Vector2 p) { return EllipseDistance(p, center, r); });
}
void AddCapsule(Compound& c, const Fit& f, Vector2 a, Vector2 b, float r) {
  Vector2 pa = f.At(a.x, a.y), pb = f.At(b.x, b.y);
  float pr = f.Len(r);
  c.parts.push_back([pa, pb, pr](Vector2 p) { return CapsuleDistance(p, pa, pb, pr); });
}
void AddRoundBox(Compound& c, const Fit& f, float x, float y, float hw, float hh, float r) {
  Vector2 center = f.At(x, y), half = f.Size(hw, hh);
  float pr = f.Len(r);
  c.parts.push_back([center, half, pr](Vector2 p) { return RoundBoxDistance(p, center, half, pr); });
}
// The part and its mirror image across the vertical middle.
void AddMirrored(Compound& c, const Fit& f, const Points& unit) {
  // Mirroring reverses the winding and walking backwards restores it. An x of 0.26 becomes 0.74.
  Points m;
  for (auto it = unit.rbegin(); it != unit.rend(); ++it) m.push_back({1 - it->x, it->y});
  AddPolygon(c, f.Poly(unit));
  AddPolygon(c, f.Poly(m));
}

// Tips and notches alternate clockwise from the top, at radius 0.5 and 0.5 * inner. Five points
// make ten vertices, 36 degrees apart, with the notches at 0.225 when inner is 0.45.
Points StarPoints(int points, float inner) {
  Points out;
  for (int i = 0; i < points * 2; ++i) {
    float a = Mathf::PI * i / points;
    float r = (i % 2 == 0) ? 0.5f : 0.5f * inner;
    out.push_back({0.5f + r * std::sin(a), 0.5f - r * std::cos(a)});
  }
  return out;
}

Points HeartPoints() {
  Points raw;
  const int n = 64;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < n; ++i) {
    float t = 2 * Mathf::PI * i / n;
    float x = 16 * std::pow(std::sin(t), 3.0f);
    // Negated because y runs down here, which puts the point of the heart at the bottom.
    float y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
    raw.push_back({x, y});
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // The curve has its own size and offset, so it is stretched to fill 0..1 on both axes before Fit
  // sees it.
  for (Vector2& p : raw) p = {(p.x - minX) / (maxX - minX), (p.y - minY) / (maxY - minY)};
  return raw;
}

// Point at the top, round at the bottom.
Points DropPoints() {
  const Vector2 tip(0.5f, 0.0f), c(0.5f, 0.64f);
  const float r = 0.36f;
  float dist = c.y - tip.y;
  // A tangent meets the radius at a right angle, so the cosine is 0.36 / 0.64 = 0.5625 and theta
  // about 56 degrees. Starting the arc there lets the straight sides run into it without a corner.
  float theta = std::acos(r / dist);  // from "up" at the centre to each tangent point
  Points out{tip};
  const int n = 40;
  for (int i = 0; i <= n; ++i) {
    // From the right tangent point round the bottom to the left one.
    float a = theta + (2 * Mathf::PI - 2 * theta) * i / n;
    out.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
  }
  return out;
}

// The dome ends at the right, (0.88, 0.42), so the zigzag hem must be listed from right to left;
// the other order would make the outline cross itself.
Points GhostPoints() {
  Points out;
  const int n = 20;
  for (int i = 0; i <= n; ++i) {
    float a = Mathf::PI + Mathf::PI * i / n;  // left, over the top, to the right
    out.push_back({0.5f + 0.38f * std::cos(a), 0.42f + 0.38f * std::sin(a)});
  }
  for (Vector2 p :
       Points{{0.9f, 0.94f}, {0.76f, 0.8f}, {0.63f, 0.94f}, {0.5f, 0.8f}, {0.37f, 0.94f}, {0.24f, 0.8f}, {0.1f, 0.94f}})
    out.push_back(p);
  return out;
}

// A missing key and a value that is not a number both give the default, without an error.
float Param(const json& layer, const char* key, float def) {
  auto it = layer.find(key);
  return (it != layer.end() && it->is_number()) ? it->get<float>() : def;
}

using Maker = std::function<std::unique_ptr<Shape>(const Fit&, const json&)>;

std::unique_ptr<Shape> Polygon(const Fit& f, const Points& unit) {
  auto c = std::make_unique<Compound>();
  AddPolygon(*c, f.Poly(unit));
  return c;
}

// Built on the first call and shared afterwards. A maker returns null to report unusable
// parameters.
const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> makers = {
      {"rect",
       [](const Fit& f, const json&) -> std::unique_ptr<Shape> {
         auto c = std::make_unique<Compound>();
         AddRoundBox(*c, f, 0.5f, 0.5f, 0.5f, 0.5f, 0);
         return c;
       }},
      {"roundrect",
       [](const Fit& f, const json& l) -> std::unique_ptr<Shape> {
         auto c = std::make_unique<Compound>();
         Vector2 center = f.b.center(), half(f.b.w / 2, f.b.h / 2);
         // The radius is already in box units, so it bypasses AddRoundBox, which would scale it
         // again. One that is too large is cut by RoundBoxDistance: 50 in a 40 by 20 box acts as
         // 10.
         float r = Param(l, "radius", f.b.minSide() / 4);
         c->parts.push_back([=](Vector2 p) { return RoundBoxDistance(p, center, half, r); });
         return c;
       }},
      {"circle",
       [](const Fit& f, const json& l) -> std::unique_ptr<Shape> {
         auto c = std::make_unique<Compound>();
         float sweep = Param(l, "sweep", 360);
         // A full sweep fills the box and becomes an ellipse if the box is not square. A smaller
         // one is a true circular sector, sized by the shorter side and centred on up.
         if (sweep >= 360) {
           AddEllipse(*c, f, 0.5f, 0.5f, 0.5f, 0.5f);
         } else {
           Vector2 center = f.b.center();
           float r = f.b.minSide() / 2, half = sweep * 0.5f * Mathf::Deg2Rad;
           c->parts.push_back([=](Vector2 p) { return PieDistance(p, center, r, half); });
         }
         return c;
       }},
      {"ring",
       [](const Fit& f, const json& l) -> std::unique_ptr<Shape> {
         auto c = std::make_unique<Compound>();
         // Halved, because the ring is measured from its middle line. With a shorter side of 100
         // the default thickness is 20, so t is 10 and r is 40, and the ring spans 30 to 50, just
         // touching the box.
         float t = Param(l, "thickness", f.b.minSide() / 5) / 2;
         float sweep = Param(l, "sweep", 360);
         Vector2 center = f.b.center();
         if (sweep >= 360 && f.b.w != f.b.h) {
           Vector2 r(f.b.w / 2 - t, f.b.h / 2 - t);
           c->parts.push_back([=](Vector2 p) { return std::fabs(EllipseDistance(p, center, r)) - t; });
         } else {
           float r = f.b.minSide() / 2 - t, half = std::min(sweep, 360.0f) * 0.5f * Mathf::Deg2Rad;
           c->parts.push_back([=](Vector2 p) { return ArcDistance(p, center, r, t, half); });
         }
         return c;
       }},
      {"triangle",
       [](const Fit& f, const json&) {
         return Polygon(f, {{0.5f, 0}, {1, 1}, {0, 1}});
       }},
      {"diamond",
       [](const Fit& f, const json&) {
         return Polygon(f, {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}});
       }},
      {"hexagon",
       [](const Fit& f, const json&) {
         return Polygon(f, {{0.25f, 0}, {0.75f, 0}, {1, 0.5f}, {0.75f, 1}, {0.25f, 1}, {0, 0.5f}});
       }},
      {"star",
       [](const Fit& f, const json& l) {
         // The fraction is dropped before clamping, so 5.9 gives five points.
         int n = std::clamp(static_cast<int>(Param(l, "points", 5)), 3, 32);
         return Polygon(f, StarPoints(n, std::clamp(Param(l, "inner", 0.45f), 0.05f, 1.0f)));
       }},
      {"arrow",
       [](const Fit& f, const json&) {
         return Polygon(
             f, {{0, 0.36f}, {0.52f, 0.36f}, {0.52f, 0.08f}, {1, 0.5f}, {0.52f, 0.92f}, {0.52f, 0.64f}, {0, 0.64f}});
       }},
      {"chevron",
       [](const Fit& f, const json& l) {
         // The thickness comes in box units and becomes a share of the width. At the upper limit
         // of 0.8 the notch reaches x = 0.1 and the outline is a plain rectangle; more would push
         // it past the 0.1..0.9 span.
         float t = std::clamp(Param(l, "thickness", f.b.w * 0.4f) / std::max(f.b.w, 1e-6f), 0.05f, 0.8f);
         return Polygon(f, {{0.1f, 0}, {0.1f + t, 0}, {0.9f, 0.5f}, {0.1f + t, 1}, {0.1f, 1}, {0.9f - t, 0.5f}});
       }},
      {"cross",
       [](const Fit& f, const json& l) {
         float t = Param(l, "thickness", f.b.minSide() / 3);
         // Dividing by each side separately keeps both bars equally thick in a stretched box. For
         // 60 by 30 and a thickness of 10, hx is 0.083 and hy 0.167, and both bars come out 10
         // wide.
         float hx = std::clamp(t / std::max(f.b.w, 1e-6f), 0.01f, 1.0f) / 2;
         float hy = std::clamp(t / std::max(f.b.h, 1e-6f), 0.01f, 1.0f) / 2;
         float a = 0.5f - hx, b = 0.5f + hx, c = 0.5f - hy, d = 0.5f + hy;
         return Polygon(
             f, {{a, 0}, {b, 0}, {b, c}, {1, c}, {1, d}, {b, d}, {b, 1}, {a, 1}, {a, d}, {0, d}, {0, c}, {a, c}});
       }},
      {"heart", [](const Fit& f, const json&) { return Polygon(f, HeartPoints()); }},
      {"drop", [](const Fit& f, const json&) { return Polygon(f, DropPoints()); }},
      {"bolt",
       [](const Fit& f, const json&) {
         return Polygon(
             f, {{0.58f, 0}, {0.16f, 0.56f}, {0.46f, 0.56f}, {0.36f, 1}, {0.84f, 0.42f}, {0.54f, 0.42f}, {0.8f, 0}});
       }},
      {"polygon",
       [](const Fit& f, const json& l) -> std::unique_ptr<Shape> {
         Points unit;
         for (const json& p : l.value("points", json::array())) {
           if (p.is_array() && p.size() >= 2) unit.push_back({p[0].get<float>(), p[1].get<float>()});
         }
         // Entries that are not pairs were skipped above, so this counts usable points. Null makes
         // MakeShape report the error.
         if (unit.size() < 3) return nullptr;
         return Polygon(f, unit);
       }},
      {"humanoid",
       [](const Fit& f, const json&) -> std::unique_ptr<Shape> {
         auto c = std::make_unique<Compound>();
         AddEllipse(*c, f, 0.5f, 0.15f, 0.14f, 0.14f);
         AddRoundBox(*c, f, 0.5f, 0.45f, 0.19f, 0.17f, 0.08f);
         AddCapsule(*c, f, {0.3f, 0.34f}, {0.18f, 0.6f}, 0.08f);
         AddCapsule(*c, f, {0.7f, 0.34f}, {0.82f, 0.6f}, 0.08f);
         AddCapsule(*c, f, {0.41f, 0.62f}, {0.38f, 0.9f}, 0.09f);
         AddCapsule(*c, f, {0.59f, 0.62f}, {0.62f, 0.9f}, 0.09f);
         return c;
       }},
      {"brute",
       [](const Fit& f, const json&) -> std::unique_ptr<Shape> {
         auto c = std::make_unique<Compound>();
         AddEllipse(*c, f, 0.5f, 0.22f, 0.14f, 0.12f);
         AddMirrored(*c, f, {{0.34f, 0.2f}, {0.26f, 0.02f}, {0.42f, 0.14f}});
         AddRoundBox(*c, f, 0.5f, 0.5f, 0.28f, 0.22f, 0.1f);
         AddCapsule(*c, f, {0.24f, 0.36f}, {0.12f, 0.74f}, 0.1f);
         AddCapsule(*c, f, {0.76f, 0.36f}, {0.88f, 0.74f}, 0.1f);
         AddCapsule(*c, f, {0.38f, 0.7f}, {0.36f, 0.9f}, 0.1f);
         AddCapsule(*c, f, {0.62f, 0.7f}, {0.64f, 0.9f}, 0.1f);
         return c;
       }},
      {"slime",
       [](const Fit& f, const json&) -> std::unique_ptr<Shape> {
         auto c = std::make_unique<Compound>();
         AddEllipse(*c, f, 0.5f, 0.6f, 0.45f, 0.36f);
         // Shares its lower edge, 0.96, with the ellipse above, so it squares off the base without
         // making the figure taller.
         AddRoundBox(*c, f, 0.5f, 0.84f, 0.47f, 0.12f, 0.1f);
         AddEllipse(*c, f, 0.5f, 0.25f, 0.09f, 0.1f);
         return c;
       }},
      {"ghost", [](const Fit& f, const json&) { return Polygon(f, GhostPoints()); }},
      {"winged",
       [](const Fit& f, const json&) -> std::unique_ptr<Shape> {
         auto c = std::make_unique<Compound>();
         AddEllipse(*c, f, 0.5f, 0.52f, 0.13f, 0.2f);
         AddEllipse(*c, f, 0.5f, 0.28f, 0.1f, 0.09f);
         AddMirrored(*c, f, {{0.43f, 0.24f}, {0.4f, 0.1f}, {0.48f, 0.2f}});
         // The inner ends, at x = 0.44 and 0.45, lie inside the body ellipse, so the union shows
         // no gap on either side.
         AddMirrored(*c, f,
                     {{0.44f, 0.42f},
                      {0.02f, 0.22f},
                      {0.1f, 0.44f},
                      {0.01f, 0.62f},
                      {0.18f, 0.56f},
                      {0.24f, 0.74f},
                      {0.45f, 0.58f}});
         return c;
       }},
  };
  return makers;
}

}  // namespace

const std::vector<std::string>& ShapeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, maker] : Makers()) out.push_back(name);
    // Added by hand because it has no table entry; MakeShape treats it as another name for
    // "circle", "sweep" included.
    out.push_back("ellipse");
    return out;
  }();
  return names;
}

std::unique_ptr<Shape> MakeShape(const std::string& name, const Box& box, const json& layer, std::string& error) {
  const auto& makers = Makers();
  auto it = makers.find(name == "ellipse" ? std::string("circle") : name);
  if (it == makers.end()) {
    error = "unknown shape \"" + name + "\"";
    return nullptr;
  }
  auto shape = it->second(Fit{box}, layer);
  // The wording fits because "polygon" is the only maker that returns null. On success the error
  // string is left untouched.
  if (!shape) error = "shape \"" + name + "\" needs at least three \"points\"";
  return shape;
}

}  // namespace engine::art
