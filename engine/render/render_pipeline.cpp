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

void DrawRenderers(const Camera& cam, Texture2D& target) {
  std::vector<Sorted> list;
  Matrix4x4 view = cam.worldToCameraMatrix();
  int mask = cam.cullingMask();
  for (Renderer* r : Renderer::All()) {
    GameObject* g = r->gameObject();
    if (r->forceRenderingOff || !(mask & (1 << (g->layer() & 31)))) continue;
    float z = (view * Vector4(r->transform()->position(), 1)).z;
    list.push_back({r, SortingLayer::GetLayerValueFromName(r->sortingLayerName()), z});
  }
  std::stable_sort(list.begin(), list.end(), [](const Sorted& a, const Sorted& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.r->sortingOrder() != b.r->sortingOrder()) return a.r->sortingOrder() < b.r->sortingOrder();
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.r->enableOrder() < b.r->enableOrder();
  });
  RenderContext ctx{&target, &cam, cam.pixelRect(), 1};
  for (const Sorted& s : list) {
    Engine::SafeCall([&] { s.r->Draw(ctx); });
  }
}

void DrawUI(const Camera* cam, Texture2D& target, Rect clip) {
  for (const UIItem& it : UIDraw::Collect(cam, clip)) {
    if (it.alpha <= 0 || it.clip.width <= 0 || it.clip.height <= 0) continue;
    RenderContext ctx{&target, cam, it.clip, it.alpha};
    Engine::SafeCall([&] { it.graphic->OnDraw(ctx); });
  }
}

void ClearFor(const Camera& cam, Texture2D& target) {
  if (cam.clearFlags() == CameraClearFlags::Nothing || cam.clearFlags() == CameraClearFlags::Depth) return;
  Rect r = cam.pixelRect();
  QuadDraw q;
  q.corners[0] = {r.xMin(), r.yMin()};
  q.corners[1] = {r.xMin(), r.yMax()};
  q.corners[2] = {r.xMax(), r.yMax()};
  q.corners[3] = {r.xMax(), r.yMin()};
  Color c = cam.backgroundColor();
  if (r.x <= 0 && r.y <= 0 && r.width >= target.width() && r.height >= target.height()) {
    Raster::Clear(target, c);
    return;
  }
  c.a = 1;
  q.color = c;
  Raster::DrawQuad(target, q, r);
}

void ApplyVolumes(Texture2D& target) {
  for (Volume* v : Volume::All()) {
    if (!v->isGlobal) continue;
    Vignette* vg = v->profile().vignette();
    if (vg && vg->active) Raster::Vignette(target, vg->color, vg->intensity * v->weight, vg->smoothness, vg->center);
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

void RenderCamera(const Camera& cam, Texture2D& target, bool clear) {
  if (clear) ClearFor(cam, target);
  DrawRenderers(cam, target);
  DrawUI(&cam, target, cam.pixelRect());
}

void RenderFrame(Texture2D& screen) {
  std::vector<Camera*> cams = Camera::allCameras();
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  bool cleared = false;
  for (Camera* c : cams) {
    if (c->renderType() != CameraRenderType::Base) continue;
    RenderTexture* rt = c->targetTexture();
    Texture2D& target = rt ? static_cast<Texture2D&>(*rt) : screen;
    RenderCamera(*c, target, true);
    for (const auto& o : c->cameraStack()) {
      Camera* oc = o.Get();
      if (oc && oc->enableDelivered() && oc != c) RenderCamera(*oc, target, false);
    }
    if (rt) {
      ++rt->drawCount;
      rt->Apply();
    } else {
      cleared = true;
      ApplyVolumes(screen);
    }
  }
  if (!cleared) Raster::Clear(screen, Color::Black());
  DrawUI(nullptr, screen, Raster::Bounds(screen));
  screen.Apply();
}

}  // namespace RenderPipeline

}  // namespace engine
