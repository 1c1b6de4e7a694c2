/*
 * Turns a list of points into one screen quad per pair of neighbouring points and records them
 * through the render context. The points are private, so the saved "positions" field goes through
 * the getters and SetPositions, while the plain fields are registered directly.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(LineRenderer, Renderer, [](auto& b) {
  ::engine::FieldProperty<std::vector<Vector3>>(b, "positions", [](const LineRenderer& l) {
    std::vector<Vector3> v;
    for (int i = 0; i < l.positionCount(); ++i) v.push_back(l.GetPosition(i));
    return v;
  }, [](LineRenderer& l, const std::vector<Vector3>& v) { l.SetPositions(v); });
  SerializeField(b, "startWidth", &LineRenderer::startWidth);
  SerializeField(b, "endWidth", &LineRenderer::endWidth);
  SerializeField(b, "startColor", &LineRenderer::startColor);
  SerializeField(b, "endColor", &LineRenderer::endColor);
  SerializeField(b, "useWorldSpace", &LineRenderer::useWorldSpace);
  SerializeField(b, "loop", &LineRenderer::loop);
});

namespace {
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void LineRenderer::Draw(RenderContext& ctx) {
  std::size_t n = points_.size();
  if (n < 2) return;
  // Widths are in world units and SegmentQuad wants pixels: at 0.01 units per pixel a width of 0.1
  // becomes 10. Without a camera a unit is a pixel.
  float pxPerUnit = ctx.camera ? 1.0f / ctx.camera->UnitsPerPixel() : 1.0f;
  Matrix4x4 m = useWorldSpace ? Matrix4x4(1) : transform()->localToWorldMatrix();
  std::size_t segments = loop ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    // Blending follows the segment index, not its length. Four points with loop give four segments
    // with t running 0, 0.25, 0.5, 0.75, 1, and the modulo below joins point 3 back to point 0.
    float t0 = static_cast<float>(i) / segments, t1 = static_cast<float>(i + 1) / segments;
    Vector3 a = Vector3(m * Vector4(points_[i], 1)), b = Vector3(m * Vector4(points_[(i + 1) % n], 1));
    Color ca = Mix(startColor, endColor, t0), cb = Mix(startColor, endColor, t1);
    ctx.DrawScreenQuad(Raster::SegmentQuad(ctx.ToScreen(a), ctx.ToScreen(b),
                                           (startWidth + (endWidth - startWidth) * t0) * pxPerUnit,
                                           (startWidth + (endWidth - startWidth) * t1) * pxPerUnit, ca, cb));
  }
}

}  // namespace engine
