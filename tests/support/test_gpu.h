#pragma once
// The GPU backend for tests: over SDL's software renderer on a surface (no display
// needed), or in a window on a (virtual) display. Frames are not presented, so
// their pixels can be read back.
#include <memory>
#include <string>

#include "engine/platform/gpu_renderer.h"
#include "engine/platform/window_sdl.h"
#include "support/virtual_display.h"

namespace vesk_test {

struct TestGpu {
  // Empty when the device is ready, else why it cannot be had (a skip message).
  std::string Open(engine::Engine& engine, bool window, int width, int height);
  // Before the engine goes.
  void Close();

  std::unique_ptr<VirtualDisplay> display;
  std::unique_ptr<engine::SdlWindow> sdlWindow;
  std::unique_ptr<engine::GpuRenderer> offscreen;
  engine::GpuRenderer* gpu = nullptr;
  bool leakCheckOff = false;
};

}  // namespace vesk_test
