/*
 * Flattens the trees of root canvases into one ordered list of graphics. Collect picks the root
 * canvases that draw with the given camera, and Walk descends each tree, adding a parent's
 * graphics before its children's. Inherited alpha, flags and clip travel by value, so one branch
 * cannot affect its siblings. A nested canvas with its own sorting gets a separate segment; the
 * segments are sorted and then joined. CollectForRaycast runs the same collection for the overlay
 * and for each on-screen camera, reversing each result.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Items that sort as one block: whole segments are reordered, so the order Walk gave inside one is
// kept.
struct Segment {
  int order;
  long long creation;
  std::vector<UIItem> items;
};

struct State {
  float alpha;
  bool blocks;
  bool interactable;
  Rect clip;
};

// Disjoint rects give a zero size, not a negative one: x ranges 0..10 and 20..30 give x 20 and
// width max(0, 10 - 20) = 0.
Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The upright box around the four corners, so a rotated rect clips by more than its own area: a
// square of side 10 turned 45 degrees gives a box about 14.1 wide. Without a camera, world x and y
// are taken as screen coordinates.
Rect ScreenBounds(const RectTransform* rt, const Camera* cam) {
  auto c = rt->GetWorldCorners();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector3& w : c) {
    Vector2 s = cam ? Vector2(cam->WorldToScreenPoint(w)) : Vector2(w.x, w.y);
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void Walk(GameObject* g, const Camera* cam, State st, Segment& seg, std::vector<Segment>& out, bool isRoot) {
  if (!g->activeInHierarchy()) return;
  // The nested call passes isRoot as true for the same object; without that it would enter this
  // branch again and recurse without end.
  if (!isRoot) {
    if (auto* nested = g->GetComponent<Canvas>(); nested && nested->enabled() && nested->overrideSorting()) {
      Segment sub{nested->sortingOrder(), nested->creationOrder(), {}};
      // The nested canvas sorts apart from its parent but still inherits the alpha, flags and clip
      // gathered so far.
      Walk(g, cam, st, sub, out, true);
      out.push_back(std::move(sub));
      return;
    }
  }
  // Groups apply in component order. Alpha 0.5 under a parent at 0.5 gives 0.25; with
  // ignoreParentGroups it gives 0.5, which also discards earlier groups on this same object.
  for (CanvasGroup* grp : g->GetComponents<CanvasGroup>()) {
    if (!grp->enabled()) continue;
    if (grp->ignoreParentGroups) {
      st.alpha = grp->alpha();
      st.blocks = grp->blocksRaycasts;
      st.interactable = grp->interactable;
    } else {
      st.alpha *= grp->alpha();
      st.blocks = st.blocks && grp->blocksRaycasts;
      st.interactable = st.interactable && grp->interactable;
    }
  }
  // Narrowed before the graphics are added, so the clip covers this object's own graphics as well
  // as its children.
  if (auto* clipper = g->GetComponent<RectMask2D>(); clipper && clipper->enabled()) {
    if (auto* rt = dynamic_cast<RectTransform*>(g->transform())) st.clip = Intersect(st.clip, ScreenBounds(rt, cam));
  }
  auto* mask = g->GetComponent<Mask>();
  bool hideOwn = mask && mask->enabled() && !mask->showMaskGraphic;
  for (Graphic* gr : g->GetComponents<Graphic>()) {
    // A hidden mask graphic still takes the pointer: it is drawn fully transparent.
    if (gr->enabled()) seg.items.push_back({gr, cam, hideOwn ? 0.0f : st.alpha, st.clip, st.blocks, st.interactable});
  }
  for (std::size_t i = 0; i < g->childCount(); ++i) Walk(g->child(i), cam, st, seg, out, false);
}

// A camera canvas whose camera is missing or not delivering falls back to the overlay, so it
// matches only a null camera. A world canvas needs its layer's bit in the culling mask: layer 5
// tests bit value 32.
bool DrawsWith(const Canvas* c, const Camera* cam) {
  switch (c->renderMode()) {
    case RenderMode::ScreenSpaceOverlay: return cam == nullptr;
    case RenderMode::ScreenSpaceCamera: {
      Camera* wc = c->worldCamera();
      bool usable = wc && wc->enableDelivered();
      return usable ? wc == cam : cam == nullptr;
    }
    case RenderMode::WorldSpace:
      return cam && (cam->cullingMask() & (1 << (c->gameObject()->layer() & 31))) != 0;
  }
  return false;
}

}  // namespace

namespace UIDraw {

std::vector<UIItem> Collect(const Camera* camera, Rect targetClip) {
  std::vector<Segment> segs;
  for (Canvas* c : Canvas::AllCanvases()) {
    if (!c->isRootCanvas() || !DrawsWith(c, camera)) continue;
    Segment seg{c->sortingOrder(), c->creationOrder(), {}};
    Walk(c->gameObject(), camera, {1, true, true, targetClip}, seg, segs, true);
    segs.push_back(std::move(seg));
  }
  // On equal sorting order the canvas created earlier is drawn lower.
  std::stable_sort(segs.begin(), segs.end(), [](const Segment& a, const Segment& b) {
    return a.order != b.order ? a.order < b.order : a.creation < b.creation;
  });
  std::vector<UIItem> out;
  for (auto& s : segs) out.insert(out.end(), s.items.begin(), s.items.end());
  return out;
}

std::vector<UIItem> CollectForRaycast() {
  ScreenState& s = Engine::Get().screen();
  Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  std::vector<UIItem> out = Collect(nullptr, screen);
  std::reverse(out.begin(), out.end());
  std::vector<Camera*> cams;
  for (Camera* c : Camera::allCameras()) {
    // Cameras that render into a texture are left out, as their picture is not directly on the
    // screen.
    if (!c->targetTexture()) cams.push_back(c);
  }
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() > b->depth(); });
  // Overlay cameras draw after their base: a later one in a stack is on top.
  std::vector<const Camera*> order;
  for (Camera* c : cams) {
    if (c->renderType() != CameraRenderType::Base) continue;
    std::vector<const Camera*> drawn{c};
    for (const auto& o : c->cameraStack()) {
      if (Camera* oc = o.Get(); oc && oc->enableDelivered()) drawn.push_back(oc);
    }
    // Reversed to top first: a base B with the stack O1, O2 is added as O2, O1, B.
    order.insert(order.end(), drawn.rbegin(), drawn.rend());
  }
  for (const Camera* c : order) {
    std::vector<UIItem> items = Collect(c, screen);
    out.insert(out.end(), items.rbegin(), items.rend());
  }
  return out;
}

}  // namespace UIDraw

}  // namespace engine
