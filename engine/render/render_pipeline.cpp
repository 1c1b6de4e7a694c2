#include "engine/render/render_pipeline.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/volume.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Volume, Behaviour, [](auto& b) {
  SerializeField(b, "isGlobal", &Volume::isGlobal);
  SerializeField(b, "weight", &Volume::weight);
});

namespace {

struct Sorted {
  Renderer* r;
  int layer;
  float distance;
};

void DrawRenderers(const Camera& cam, Texture2D& target, DrawList& list) {
  std::vector<Sorted> sorted;
  Matrix4x4 view = cam.worldToCameraMatrix();
  int mask = cam.cullingMask();
  for (Renderer* r : Renderer::All()) {
    GameObject* g = r->gameObject();
    if (r->forceRenderingOff || !(mask & (1 << (g->layer() & 31)))) continue;
    float z = (view * Vector4(r->transform()->position(), 1)).z;
    sorted.push_back({r, SortingLayer::GetLayerValueFromName(r->sortingLayerName()), z});
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.r->sortingOrder() != b.r->sortingOrder()) return a.r->sortingOrder() < b.r->sortingOrder();
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.r->enableOrder() < b.r->enableOrder();
  });
  RenderContext ctx{&target, nullptr, cam.pixelRect(), 1, &list};
  ctx.UseCamera(&cam);
  for (const Sorted& s : sorted) {
    Engine::SafeCall([&] { s.r->Draw(ctx); });
  }
}

void DrawUI(const Camera* cam, Texture2D& target, Rect clip, DrawList& list) {
  RenderContext ctx{&target, nullptr, clip, 1, &list};
  ctx.UseCamera(cam);
  for (const UIItem& it : UIDraw::Collect(cam, clip)) {
    if (it.alpha <= 0 || it.clip.width <= 0 || it.clip.height <= 0) continue;
    ctx.clip = it.clip;
    ctx.alpha = it.alpha;
    Engine::SafeCall([&] { it.graphic->OnDraw(ctx); });
  }
}

void ClearFor(const Camera& cam, Texture2D& target, DrawList& list) {
  if (cam.clearFlags() == CameraClearFlags::Nothing || cam.clearFlags() == CameraClearFlags::Depth) return;
  Rect r = cam.pixelRect();
  Color c = cam.backgroundColor();
  // A camera over part of the target fills its rectangle opaquely.
  if (!(r.x <= 0 && r.y <= 0 && r.width >= target.width() && r.height >= target.height())) c.a = 1;
  list.Clear(c, r);
}

void ApplyVolumes(Texture2D& screen, DrawList& list) {
  for (Volume* v : Volume::All()) {
    if (!v->isGlobal) continue;
    Vignette* vg = v->profile().vignette();
    if (vg && vg->active)
      list.Vignette({vg->color, vg->intensity * v->weight, vg->smoothness, vg->center}, Raster::Bounds(screen));
  }
}

struct VolumeList {
  explicit VolumeList(Engine&) {}
  std::vector<Ref<Volume>> volumes;
};

}  // namespace

std::vector<Volume*> Volume::All() {
  std::vector<Volume*> out;
  if (!Engine::Current()) return out;
  for (const auto& r : Engine::Get().Module<VolumeList>().volumes)
    if (Volume* v = r.Get()) out.push_back(v);
  return out;
}

void Volume::EngineEnable() {
  auto& l = Engine::Get().Module<VolumeList>().volumes;
  std::erase_if(l, [this](const Ref<Volume>& r) { return !r || r.Get() == this; });
  l.emplace_back(this);
}

void Volume::EngineDisable() {
  if (!Engine::Current()) return;
  std::erase_if(Engine::Get().Module<VolumeList>().volumes, [this](const Ref<Volume>& r) { return !r || r.Get() == this; });
}

namespace RenderPipeline {

void RecordCamera(const Camera& cam, Texture2D& target, bool clear, DrawList& list) {
  list.BeginPass(target, dynamic_cast<RenderTexture*>(&target));
  if (clear) ClearFor(cam, target, list);
  DrawRenderers(cam, target, list);
  DrawUI(&cam, target, cam.pixelRect(), list);
}

void BuildFrame(Texture2D& screen, DrawList& list) {
  list.Reset();
  list.SetScreen(&screen);
  std::vector<Camera*> cams = Camera::allCameras();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  bool cleared = false;
  for (Camera* c : cams) {
    if (c->renderType() != CameraRenderType::Base) continue;
    RenderTexture* rt = c->targetTexture();
    Texture2D& target = rt ? static_cast<Texture2D&>(*rt) : screen;
    RecordCamera(*c, target, true, list);
    for (const auto& o : c->cameraStack()) {
      Camera* oc = o.Get();
      if (oc && oc->enableDelivered() && oc != c) RecordCamera(*oc, target, false, list);
    }
    if (rt) {
      ++rt->drawCount;
    } else {
      cleared = true;
      ApplyVolumes(screen, list);
    }
  }
  list.BeginPass(screen, nullptr);
  if (!cleared) list.Clear(Color::Black(), Raster::Bounds(screen));
  DrawUI(nullptr, screen, Raster::Bounds(screen), list);
}

void RenderCamera(const Camera& cam, Texture2D& target, bool clear) {
  DrawList list;
  RecordCamera(cam, target, clear, list);
  SoftwareRenderer().Draw(list);
}

void RenderFrame(Texture2D& screen) {
  DrawList list;
  BuildFrame(screen, list);
  SoftwareRenderer().Draw(list);
}

}  // namespace RenderPipeline

}  // namespace engine
