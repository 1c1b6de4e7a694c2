#include "support/test_gpu.h"

#include "engine/core/engine.h"

namespace vesk_test {

std::string TestGpu::Open(engine::Engine& engine, bool window, int width, int height) {
  if (!window) {
    offscreen = engine::GpuRenderer::CreateOffscreen(width, height);
    gpu = offscreen.get();
    return gpu ? "" : "SDL made no offscreen renderer";
  }
  display = std::make_unique<VirtualDisplay>();
  if (!display->ok()) return display->reason();
  sdlWindow = engine::SdlWindow::Open(engine, {"test", width, height, width, height, false});
  if (!sdlWindow || !sdlWindow->gpu()) return "the display gives no accelerated renderer";
  gpu = sdlWindow->gpu();
  gpu->presentOnDraw = false;
  if (engine.screen().width != width || engine.screen().height != height) return "the window did not get its size";
  return "";
}

void TestGpu::Close() {
  gpu = nullptr;
  sdlWindow.reset();
  offscreen.reset();
}

}  // namespace vesk_test
