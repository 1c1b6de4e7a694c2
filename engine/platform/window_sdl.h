#pragma once
// The desktop window: an SDL window whose events feed the engine (quit, focus) and
// whose frame is presented in the render phase.
#include <memory>
#include <string>

struct SDL_Renderer;

namespace engine {

class Engine;

struct WindowConfig {
  std::string title = "vesk";
  // The first window's size; 0 fits it to the display (90% of the usable height).
  int width = 0;
  int height = 0;
  // The picture's reference resolution: its aspect is kept, with black bars.
  int referenceWidth = 1080;
  int referenceHeight = 1920;
  bool fullscreen = false;
};

class GpuRenderer;

class SdlWindow {
 public:
  // Null (with a logged reason) when no display can be opened.
  static std::unique_ptr<SdlWindow> Open(Engine& engine, const WindowConfig& config);
  ~SdlWindow();
  void ToggleFullscreen();
  // The GPU backend drawing the frames, or null when they are drawn in software.
  GpuRenderer* gpu() const;
  // The SDL renderer the frames go through (benchmarks compare against it).
  SDL_Renderer* renderer() const;
  // The SDL renderer's name ("opengl", "software" ...).
  std::string rendererName() const;

  struct Impl;

 private:
  SdlWindow() = default;
  std::unique_ptr<Impl> impl_;
};

// Whether a display looks reachable (DISPLAY or WAYLAND_DISPLAY set).
bool DisplayAvailable();

}  // namespace engine
