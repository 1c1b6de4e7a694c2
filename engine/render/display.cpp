#include "engine/render/display.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/png.h"
#include "engine/render/render_pipeline.h"

namespace engine {

Display::Display(Engine& e) : engine_(e) {
  e.AddHook(FramePhase::Render, [this] {
    if (backend_ == RenderBackend::None) return;
    RenderNow();
    if (presenter) presenter(screen_);
  });
}

Display& Display::Get() { return Engine::Get().Module<Display>(); }

void Display::RenderNow() {
  ScreenState& s = engine_.screen();
  if (screen_.width() != s.width || screen_.height() != s.height) screen_.Resize(std::max(1, s.width), std::max(1, s.height));
  RenderPipeline::RenderFrame(screen_);
  ++framesDrawn_;
}

bool Display::SaveScreenshot(const std::string& path) {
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
