/*
 * Builds a frame's draw list from the scene and can hand it to the software renderer. BuildFrame
 * walks the base cameras by depth; RecordCamera opens a pass for each and records its clear, its
 * sorted renderers and its UI, then the stacked cameras draw over the same target. Global volumes
 * follow a base camera that draws to the screen, and canvases without a camera come last. The
 * order of recording is the order of painting, so moving a step changes what covers what.
 */
#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <cmath>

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

// A renderer with its sort keys read once (the sort compares each many times).
struct Sorted {
  Renderer* r;
  int layer;
  int order;
  float distance;
  long long enableOrder;
};

// Lower layers and orders paint first, then larger view z, then the renderer enabled earlier. The
// last key settles ties, so equal sprites do not flicker between frames.
bool DrawsBefore(const Sorted& a, const Sorted& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.distance != b.distance) return a.distance > b.distance;
  return a.enableOrder < b.enableOrder;
}

// Sorts by DrawsBefore. The renderers come in enable order and a battle has few
// (layer, order) pairs, often with all distances equal: a stable bucketing by the
// pair leaves runs that are mostly in order already, so a frame of tens of
// thousands of sprites costs about one pass instead of a full sort.
void SortForDrawing(std::vector<Sorted>& items) {
  constexpr std::size_t kMaxBuckets = 64;
  std::vector<std::pair<int, int>> keys;
  std::vector<uint32_t> bucketOf(items.size());
  std::size_t last = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::pair<int, int> k{items[i].layer, items[i].order};
    // Neighbours often share a key, so the bucket of the previous item is tried before searching.
    if (keys.empty() || keys[last] != k) {
      auto it = std::find(keys.begin(), keys.end(), k);
      if (it == keys.end()) {
        if (keys.size() == kMaxBuckets) {
          // Past 64 distinct keys the linear search would cost too much; items has not been
          // changed yet, so it can be sorted in place.
          std::sort(items.begin(), items.end(), DrawsBefore);
          return;
        }
        it = keys.insert(keys.end(), k);
      }
      last = static_cast<std::size_t>(it - keys.begin());
    }
    bucketOf[i] = static_cast<uint32_t>(last);
  }
  // Buckets in (layer, order) order, items in their input order within each.
  std::vector<uint32_t> rank(keys.size());
  {
    std::vector<uint32_t> byKey(keys.size());
    for (uint32_t b = 0; b < byKey.size(); ++b) byKey[b] = b;
    std::sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    for (uint32_t r = 0; r < byKey.size(); ++r) rank[byKey[r]] = r;
  }
  std::vector<std::size_t> start(keys.size() + 1, 0);
  // Counts go one slot to the right so that the running sum turns them into start offsets: buckets
  // of 3 and 2 items give 0, 3, 5.
  for (uint32_t b : bucketOf) ++start[rank[b] + 1];
  for (std::size_t b = 0; b < keys.size(); ++b) start[b + 1] += start[b];
  std::vector<Sorted> out(items.size());
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    // Filling in input order keeps each bucket stable, which is what makes the sorted check below
    // succeed often.
    for (std::size_t i = 0; i < items.size(); ++i) out[next[rank[bucketOf[i]]]++] = items[i];
  }
  for (std::size_t b = 0; b < keys.size(); ++b) {
    auto first = out.begin() + static_cast<std::ptrdiff_t>(start[b]);
    auto end = out.begin() + static_cast<std::ptrdiff_t>(start[b + 1]);
    if (!std::is_sorted(first, end, DrawsBefore)) std::sort(first, end, DrawsBefore);
  }
  items = std::move(out);
}

void DrawRenderers(const Camera& cam, Texture2D& target, DrawList& list) {
  const std::vector<Renderer*> all = Renderer::All();
  std::vector<Sorted> sorted;
  sorted.reserve(all.size());
  Matrix4x4 view = cam.worldToCameraMatrix();
  int mask = cam.cullingMask();
  const std::string* lastLayerName = nullptr;
  int lastLayer = 0;
  for (Renderer* r : all) {
    GameObject* g = r->gameObject();
    // The mask has one bit per layer: a renderer on layer 5 is drawn when bit 5 is set.
    if (r->forceRenderingOff || !(mask & (1 << (g->layer() & 31)))) continue;
    // The renderer's own world matrix: its draw reads the same one, then cached.
    float z = (view * r->transform()->localToWorldMatrix()[3]).z;
    if (std::isnan(z)) z = 0;  // keeps the order strict
    // Neighbours mostly share a sorting layer.
    if (!lastLayerName || *lastLayerName != r->sortingLayerName()) {
      lastLayerName = &r->sortingLayerName();
      lastLayer = SortingLayer::GetLayerValueFromName(*lastLayerName);
    }
    sorted.push_back({r, lastLayer, r->sortingOrder(), z, r->enableOrder()});
  }
  SortForDrawing(sorted);
  RenderContext ctx{&target, nullptr, cam.pixelRect(), 1, &list};
  ctx.UseCamera(&cam);
  // One guarded run over all of them; a renderer that throws is logged and skipped.
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // The lambda shares i with the outer loop. If the renderer at index 2 throws, i is still 2,
    // and the outer increment resumes at 3 with a new guard.
    Engine::SafeCall([&] {
      for (; i < sorted.size(); ++i) sorted[i].r->Draw(ctx);
    });
  }
}

void DrawUI(const Camera* cam, Texture2D& target, Rect clip, DrawList& list) {
  RenderContext ctx{&target, nullptr, clip, 1, &list};
  ctx.UseCamera(cam);
  for (const UIItem& it : UIDraw::Collect(cam, clip)) {
    if (it.alpha <= 0 || it.clip.width <= 0 || it.clip.height <= 0) continue;
    // The context is reused, so clip and alpha must be set afresh for each item or the previous
    // one's would carry over.
    ctx.clip = it.clip;
    ctx.alpha = it.alpha;
    Engine::SafeCall([&] { it.graphic->OnDraw(ctx); });
  }
}

void ClearFor(const Camera& cam, Texture2D& target, DrawList& list) {
  // The draw list holds colour only, so a depth-only clear has nothing to record.
  if (cam.clearFlags() == CameraClearFlags::Nothing || cam.clearFlags() == CameraClearFlags::Depth) return;
  Rect r = cam.pixelRect();
  Color c = cam.backgroundColor();
  // A camera over part of the target fills its rectangle opaquely.
  if (!(r.x <= 0 && r.y <= 0 && r.width >= target.width() && r.height >= target.height())) c.a = 1;
  list.Clear(c, r);
}

// The weight scales the intensity, and DrawList::Vignette drops a result of zero or less. Several
// active volumes lay their vignettes over one another.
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
  // Removing an earlier entry first keeps a volume from being listed twice and moves it to the end
  // when it is enabled again; dead references go in the same sweep.
  std::erase_if(l, [this](const Ref<Volume>& r) { return !r || r.Get() == this; });
  l.emplace_back(this);
}

void Volume::EngineDisable() {
  // A volume may be disabled when there is no current engine, and then there is no list to leave.
  if (!Engine::Current()) return;
  std::erase_if(Engine::Get().Module<VolumeList>().volumes, [this](const Ref<Volume>& r) { return !r || r.Get() == this; });
}

namespace RenderPipeline {

void RecordCamera(const Camera& cam, Texture2D& target, bool clear, DrawList& list) {
  // The cast gives null for a plain texture such as the screen. A stacked camera with the same
  // target continues the open pass.
  list.BeginPass(target, dynamic_cast<RenderTexture*>(&target));
  if (clear) ClearFor(cam, target, list);
  DrawRenderers(cam, target, list);
  DrawUI(&cam, target, cam.pixelRect(), list);
}

void BuildFrame(Texture2D& screen, DrawList& list) {
  list.Reset();
  list.SetScreen(&screen);
  std::vector<Camera*> cams = Camera::allCameras();
  // Stable, so cameras of equal depth keep the order in which allCameras lists them.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  bool cleared = false;
  for (Camera* c : cams) {
    if (c->renderType() != CameraRenderType::Base) continue;
    RenderTexture* rt = c->targetTexture();
    Texture2D& target = rt ? static_cast<Texture2D&>(*rt) : screen;
    RecordCamera(*c, target, true, list);
    for (const auto& o : c->cameraStack()) {
      Camera* oc = o.Get();
      // Stacked cameras are not cleared, or they would wipe the base picture. Entries that are
      // gone, not enabled or the base camera itself are passed over.
      if (oc && oc->enableDelivered() && oc != c) RecordCamera(*oc, target, false, list);
    }
    if (rt) {
      ++rt->drawCount;
    } else {
      cleared = true;
      // Recorded while the screen pass is still the last one, and before the camera-less canvases,
      // which therefore stay free of the vignette.
      ApplyVolumes(screen, list);
    }
  }
  // The last camera may have drawn to a render texture, or there may have been none, and the
  // commands below need an open screen pass.
  list.BeginPass(screen, nullptr);
  // With no base camera on the screen, this stops the previous frame from showing through.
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
