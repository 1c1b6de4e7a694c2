#pragma once
// The desktop window: an SDL window whose events feed the engine (quit, focus) and
// whose frame is presented in the render phase.
#include <memory>
#include <string>

namespace engine {

class Engine;

struct WindowConfig {
  std::string title = "vesk";
  int width = 540;  // logical portrait resolution scaled into the window
  int height = 960;
  bool fullscreen = false;
};

class SdlWindow {
 public:
  // Null (with a logged reason) when no display can be opened.
  static std::unique_ptr<SdlWindow> Open(Engine& engine, const WindowConfig& config);
  ~SdlWindow();
  void ToggleFullscreen();

  struct Impl;

 private:
  SdlWindow() = default;
  std::unique_ptr<Impl> impl_;
};

// Whether a display looks reachable (DISPLAY or WAYLAND_DISPLAY set).
bool DisplayAvailable();

}  // namespace engine
