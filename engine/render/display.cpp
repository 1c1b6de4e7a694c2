/*
 * Records a frame in the Render phase and hands it to the window's device, or draws it in software
 * for the presenter. RenderNow and SaveScreenshot use the same software path on demand.
 */
#include "engine/render/display.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/png.h"
#include "engine/render/render_pipeline.h"

namespace engine {

Display::Display(Engine& e) : engine_(e) {
  e.AddHook(FramePhase::Render, [this] {
    if (backend_ == RenderBackend::None) return;
    if (backend_ == RenderBackend::Window && device) {
      if (device->DrawFrame(BuildFrame())) {
        ++framesDrawn_;
        return;
      }
    }
    // Also reached when the device refused the frame, which is then recorded a second time.
    RenderNow();
    if (presenter) presenter(screen_);
  });
}

Display& Display::Get() { return Engine::Get().Module<Display>(); }

const DrawList& Display::BuildFrame() {
  ScreenState& s = engine_.screen();
  if (screen_.width() != s.width || screen_.height() != s.height) screen_.Resize(std::max(1, s.width), std::max(1, s.height));
  RenderPipeline::BuildFrame(screen_, list_);
  return list_;
}

void Display::RenderNow() {
  software_.Draw(BuildFrame());
  ++framesDrawn_;
}

bool Display::SaveScreenshot(const std::string& path) {
  // Drawn afresh because frames shown by the device never reach screen_.
  RenderNow();
  std::string error;
  if (!WritePng(screen_, path, &error)) {
    Debug::LogError("screenshot: " + error);
    return false;
  }
  Debug::Log("screenshot written to " + path);
  return true;
}

}  // namespace engine
