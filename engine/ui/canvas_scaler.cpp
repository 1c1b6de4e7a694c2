/*
 * Turns the screen size or dpi into a scale factor and hands it to the root canvas on the same
 * object. Handle() picks the screen to measure, ComputeScaleFactor() does the arithmetic without
 * touching any state, and the canvas resizes itself when it receives a new factor.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(CanvasScaler, Behaviour, [](auto& b) {
  SerializeField(b, "uiScaleMode", &CanvasScaler::uiScaleMode);
  SerializeField(b, "scaleFactor", &CanvasScaler::scaleFactor);
  SerializeField(b, "referenceResolution", &CanvasScaler::referenceResolution);
  SerializeField(b, "screenMatchMode", &CanvasScaler::screenMatchMode);
  SerializeField(b, "matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  SerializeField(b, "referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
});

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor;
    case ScaleMode::ConstantPhysicalSize: return dpi > 0 ? dpi / 96.0f : 1.0f;
    case ScaleMode::ScaleWithScreenSize: break;
  }
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  switch (screenMatchMode) {
    // For 1600 x 900 against 800 x 600 the ratios are 2 and 1.5. Expand takes 1.5, so the canvas
    // never gets smaller than the reference; Shrink takes 2, so it never gets larger.
    case ScreenMatchMode::Expand:
      return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    case ScreenMatchMode::Shrink:
      return std::max(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending logarithms makes doubling and halving cancel: ratios 2 and 0.5 at match 0.5 give 1,
  // where a plain average would give 1.25.
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::pow(2.0f, logW + (logH - logW) * m);
}

void CanvasScaler::Handle() {
  auto* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas()) return;
  Vector2 screen;
  Camera* cam = canvas->renderMode() == RenderMode::ScreenSpaceCamera ? canvas->worldCamera() : nullptr;
  if (cam) {
    screen = Vector2(cam->pixelWidth(), cam->pixelHeight());
  } else {
    ScreenState& s = Engine::Get().screen();
    screen = Vector2(s.width, s.height);
  }
  float f = ComputeScaleFactor(screen, Engine::Get().screen().dpi);
  canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
  // SetScaleFactor() places the canvas again, so an unchanged factor is not sent.
  if (f != canvas->scaleFactor()) canvas->SetScaleFactor(f);
}

}  // namespace engine
