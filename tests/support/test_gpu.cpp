#include "support/test_gpu.h"

#include "engine/core/engine.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// The display's libraries (the message bus, the GL driver, unloaded before the
// leak check) keep allocations for the life of the process. While a window is open
// the leak check looks away; the same drawing is checked without one.
#define VESK_LEAK_CHECK_OFF() __lsan_disable()
#define VESK_LEAK_CHECK_ON() __lsan_enable()
#else
#define VESK_LEAK_CHECK_OFF() static_cast<void>(0)
#define VESK_LEAK_CHECK_ON() static_cast<void>(0)
#endif

namespace vesk_test {

std::string TestGpu::Open(engine::Engine& engine, bool window, int width, int height) {
  if (!window) {
    offscreen = engine::GpuRenderer::CreateOffscreen(width, height);
    gpu = offscreen.get();
    return gpu ? "" : "SDL made no offscreen renderer";
  }
  VESK_LEAK_CHECK_OFF();
  leakCheckOff = true;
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
  display.reset();
  if (leakCheckOff) VESK_LEAK_CHECK_ON();
  leakCheckOff = false;
}

}  // namespace vesk_test
