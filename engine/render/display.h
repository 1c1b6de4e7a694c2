#pragma once
// The backend that turns frames into pixels. None draws nothing (headless runs);
// Software draws every frame into the screen texture (screenshots, tests, CI); the
// window backend does the same and hands the picture to the window to show.
#include <functional>
#include <string>

#include "engine/assets/assets.h"

namespace engine {

class Engine;

enum class RenderBackend { None = 0, Software = 1, Window = 2 };

class Display {
 public:
  explicit Display(Engine& e);
  static Display& Get();

  RenderBackend backend() const { return backend_; }
  void SetBackend(RenderBackend b) { backend_ = b; }
  // The last frame drawn, sized to the engine's screen.
  Texture2D& screen() { return screen_; }
  // Draws a frame now, whatever the backend.
  void RenderNow();
  // Draws a frame and writes it as PNG; false (logged) when the file cannot be written.
  bool SaveScreenshot(const std::string& path);
  int framesDrawn() const { return framesDrawn_; }

  // Shows a drawn frame (set by the window).
  std::function<void(const Texture2D&)> presenter;

 private:
  Engine& engine_;
  RenderBackend backend_ = RenderBackend::None;
  Texture2D screen_;
  int framesDrawn_ = 0;
};

}  // namespace engine
