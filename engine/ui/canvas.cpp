/*
 * Keeps root canvases sized and placed over the view they are drawn in, and works out which render
 * mode, camera and sorting order apply to a nested one. Enabling a canvas lists it in UISystem,
 * lets a scaler on its object set the scale factor, then places it; the setters for mode, camera,
 * plane distance and scale place it again once the enable has been delivered. Nested canvases look
 * up their root by walking the parents on every query, so no cached root can go stale.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Canvas, Behaviour, [](auto& b) {
  VESK_PROP(RenderMode, renderMode, SetRenderMode);
  VESK_PROP(float, planeDistance, SetPlaneDistance);
  VESK_PROP(int, sortingOrder, SetSortingOrder);
  VESK_PROP(bool, overrideSorting, SetOverrideSorting);
  VESK_REF(Camera, worldCamera, SetWorldCamera);
});

namespace {
long long g_canvasCounter = 0;
}  // namespace

void Canvas::EngineAwake() { creationOrder_ = ++g_canvasCounter; }

void Canvas::EngineEnable() {
  UISystem& ui = UISystem::Get();
  // Removing this canvas first keeps it from being listed twice; enabling it again moves it to the
  // end. Dead references go in the same sweep.
  std::erase_if(ui.canvases, [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
  ui.canvases.emplace_back(this);
  if (!dynamic_cast<RectTransform*>(transform())) {
    Debug::LogWarning("Canvas on " + name() + " has no RectTransform: add one before the canvas");
    return;
  }
  // The scaler goes first because the rectangle is divided by the scale factor it sets.
  if (auto* s = GetComponent<CanvasScaler>()) s->Handle();
  UpdateRootRect();
}

void Canvas::EngineDisable() {
  if (!Engine::Current()) return;
  std::erase_if(UISystem::Get().canvases, [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}

std::vector<Canvas*> Canvas::AllCanvases() {
  std::vector<Canvas*> out;
  if (!Engine::Current()) return out;
  for (const auto& r : UISystem::Get().canvases) {
    if (Canvas* c = r.Get()) out.push_back(c);
  }
  return out;
}

void Canvas::SetRenderMode(RenderMode m) {
  renderMode_ = m;
  if (enableDelivered()) UpdateRootRect();
}

void Canvas::SetWorldCamera(Camera* c) {
  camera_ = c;
  if (enableDelivered()) UpdateRootRect();
}

void Canvas::SetPlaneDistance(float d) {
  planeDistance_ = d;
  if (enableDelivered()) UpdateRootRect();
}

void Canvas::SetScaleFactor(float f) {
  if (f <= 0) f = 1;
  scaleFactor_ = f;
  if (enableDelivered()) UpdateRootRect();
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // The walk does not stop at the first canvas found: each enabled one higher up replaces it, and
  // disabled ones are passed over.
  for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent()) {
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

RenderMode Canvas::EffectiveRenderMode() const { return rootCanvas()->renderMode_; }

Camera* Canvas::EffectiveCamera() const {
  Canvas* root = rootCanvas();
  return root->renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : root->camera_.Get();
}

Camera* Canvas::EventCamera() const {
  Canvas* root = rootCanvas();
  if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (root->renderMode_ == RenderMode::ScreenSpaceCamera) return root->camera_.Get();
  // A world-space canvas without a camera of its own falls back to the main camera here, where
  // EffectiveCamera() returns null.
  return root->camera_ ? root->camera_.Get() : Camera::main();
}

int Canvas::EffectiveSortingOrder() const {
  for (const GameObject* g = gameObject(); g; g = g->parent()) {
    auto* c = g->GetComponent<Canvas>();
    if (!c || !c->enabled()) continue;
    // A nested canvas without the override leaves the answer to the next enabled canvas above it.
    if (c->overrideSorting_ || c->isRootCanvas()) return c->sortingOrder_;
  }
  return sortingOrder_;
}

void Canvas::UpdateRootRect() {
  if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? camera_.Get() : nullptr;
  Vector3 worldPos;
  Vector3 worldScale;
  Vector2 size;
  if (cam && cam->transform()) {
    // Size and scale cancel out: 1920 x 1080 pixels at factor 2 give a 960 x 540 rectangle whose
    // units each cover 2 pixels.
    size = Vector2(cam->pixelWidth(), cam->pixelHeight()) / scaleFactor_;
    float k = cam->UnitsPerPixel() * scaleFactor_;
    worldScale = Vector3(k, k, k);
    worldPos = cam->transform()->position() + cam->transform()->forward() * planeDistance_;
    if (rt->rotation() != cam->transform()->rotation()) rt->SetRotation(cam->transform()->rotation());
  } else {
    ScreenState& s = Engine::Get().screen();
    size = Vector2(s.width, s.height) / scaleFactor_;
    worldScale = Vector3(scaleFactor_, scaleFactor_, scaleFactor_);
    worldPos = Vector3(s.width / 2.0f, s.height / 2.0f, 0);
    if (rt->rotation() != QuaternionIdentity()) rt->SetRotation(QuaternionIdentity());
  }
  Vector3 localPos = worldPos;
  Vector3 localScale = worldScale;
  if (Transform* p = rt->parent()) {
    localPos = p->InverseTransformPoint(worldPos);
    // DriveRoot() gets local values, so the parent's scale is divided out: world scale 1 under a
    // parent scaled 2 becomes 0.5. An axis with parent scale 0 is left undivided.
    Vector3 ps = p->lossyScale();
    localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                         ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
  }
  rt->DriveRoot(size, localPos, localScale);
}

void Canvas::ForceUpdateCanvases() {
  if (!Engine::Current()) return;
  for (Canvas* c : AllCanvases()) {
    if (!c->isRootCanvas()) continue;
    if (auto* s = c->GetComponent<CanvasScaler>(); s && s->enabled()) s->Handle();
    // Handle() places the canvas only when the factor changed, so this call picks up a new screen
    // size or camera pose at an unchanged factor.
    c->UpdateRootRect();
    LayoutRebuilder::UpdateChanged(dynamic_cast<RectTransform*>(c->transform()));
  }
  UISystem::Get().RunLayoutRebuilds();
}

}  // namespace engine
