/*
 * Keeps the current engine's list of enabled renderers and turns world-space quads into draw
 * calls. Enabling a renderer appends an entry, disabling one only marks the list dirty, and All()
 * sweeps a dirty list before it copies out the live pointers. The list belongs to the engine's
 * module, while the sorting layer names sit in one static table shared by the whole process.
 * RenderContext projects corners with the camera last given to UseCamera, then records the quad in
 * a list or rasterises it at once.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Renderer, Behaviour, [](auto& b) {
  ::engine::FieldProperty<std::string>(b, "sortingLayerName", [](const Renderer& r) { return r.sortingLayerName(); },
                                       [](Renderer& r, const std::string& v) { r.SetSortingLayerName(v); });
  VESK_PROP(int, sortingOrder, SetSortingOrder);
  VESK_REF(Material, sharedMaterial, SetSharedMaterial);
});
VESK_REGISTER_TYPE(SkinnedMeshRenderer, Renderer);

namespace {
struct RendererList {
  explicit RendererList(Engine&) {}
  std::vector<Ref<Renderer>> renderers;
  long long counter = 0;
  bool dirty = false;
};
RendererList& List() { return Engine::Get().Module<RendererList>(); }

std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Default"};
  return names;
}
}  // namespace

namespace SortingLayer {
void SetLayers(const std::vector<std::string>& namesInOrder) { LayerNames() = namesInOrder; }
// Looking up an unknown name also adds it: with only "Default" in the table, the first query for
// "FX" appends it and returns 1, and later queries return 1 again. SetLayers replaces the table,
// so a value obtained before that call may no longer match.
int GetLayerValueFromName(const std::string& name) {
  auto& names = LayerNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  names.push_back(name);
  return static_cast<int>(names.size()) - 1;
}
}  // namespace SortingLayer

void Renderer::EngineEnable() {
  RendererList& l = List();
  enableOrder_ = ++l.counter;
  // Enabled again before a sweep: its old entry goes, so that the list stays in
  // enable order and the pipeline's sort finds runs already in order.
  if (listed_) {
    // The remembered index is tried first and checked against this renderer; the linear search
    // runs only when it does not match.
    auto old = listIndex_ < l.renderers.size() && l.renderers[listIndex_].Get() == this
                   ? l.renderers.begin() + static_cast<std::ptrdiff_t>(listIndex_)
                   : std::find_if(l.renderers.begin(), l.renderers.end(),
                                  [this](const Ref<Renderer>& r) { return r.Get() == this; });
    // Blanked rather than erased, because erasing would shift the later entries and spoil their
    // listIndex_ before the sweep renumbers them.
    if (old != l.renderers.end()) *old = Ref<Renderer>();
    l.dirty = true;
  }
  listIndex_ = l.renderers.size();
  l.renderers.emplace_back(this);
  listed_ = true;
}

void Renderer::EngineDisable() {
  if (!Engine::Current()) return;
  // Dropped lazily: dead and disabled entries are swept when the list is read.
  List().dirty = true;
}

std::vector<Renderer*> Renderer::All() {
  std::vector<Renderer*> out;
  if (!Engine::Current()) return out;
  RendererList& l = List();
  if (l.dirty) {
    std::erase_if(l.renderers, [](const Ref<Renderer>& r) {
      if (!r) return true;
      if (r->enableDelivered()) return false;
      // Without this reset, the next EngineEnable would search for an entry that the sweep has
      // already removed.
      r->listed_ = false;
      return true;
    });
    for (std::size_t i = 0; i < l.renderers.size(); ++i) l.renderers[i]->listIndex_ = i;
    l.dirty = false;
  }
  out.reserve(l.renderers.size());
  for (const auto& r : l.renderers) {
    if (Renderer* p = r.Get(); p && p->enableDelivered()) out.push_back(p);
  }
  return out;
}

void RenderContext::UseCamera(const Camera* cam) {
  camera = cam;
  // The matrix is taken once here, so camera changes made afterwards show only after another
  // UseCamera. With a null camera, ToScreen passes world x and y through unchanged.
  projected = cam != nullptr;
  if (cam) projection = cam->worldToScreenMatrix();
}

Vector2 RenderContext::ToScreen(Vector3 world) const {
  if (!camera) return {world.x, world.y};
  if (projected) {
    Vector4 s = projection * Vector4(world, 1);
    return {s.x, s.y};
  }
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

void RenderContext::DrawWorldQuad(const Vector3 corners[4], const Texture2D* texture, Rect uv, Color color,
                                  float flash, const FillMask& fill) {
  QuadDraw q;
  for (int i = 0; i < 4; ++i) q.corners[i] = ToScreen(corners[i]);
  q.texture = texture;
  q.uv = uv;
  q.color = color;
  q.flash = flash;
  q.fill = fill;
  DrawScreenQuad(q);
}

void RenderContext::DrawScreenQuad(QuadDraw q) {
  // The quad came by value, so fading it leaves the caller's copy alone: alpha 0.8 under a context
  // alpha of 0.5 becomes 0.4. A list takes precedence over a target, and with neither nothing is
  // drawn.
  q.color.a *= alpha;
  if (list) {
    list->Quad(q, clip);
  } else if (target) {
    Raster::DrawQuad(*target, q, clip);
  }
}

}  // namespace engine
