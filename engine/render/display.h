#pragma once
// The backend that turns frames into pixels. Every frame is recorded once into a
// draw list. None draws nothing (headless runs); Software draws the list into the
// screen texture on a few cores (screenshots, tests, CI); the window backend hands
// the list to the window's device (the GPU renderer) or, without one, draws it in
// software and hands the picture to the window to show.
#include <functional>
#include <string>

#include "engine/assets/assets.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_renderer.h"

namespace engine {

class Engine;

enum class RenderBackend { None = 0, Software = 1, Window = 2 };

// A backend that draws draw lists itself.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Draws and shows the frame; false when it cannot (the frame is then drawn in software).
  virtual bool DrawFrame(const DrawList& list) = 0;
};

class Display {
 public:
  explicit Display(Engine& e);
  static Display& Get();

  RenderBackend backend() const { return backend_; }
  void SetBackend(RenderBackend b) { backend_ = b; }
  // The last frame drawn in software, sized to the engine's screen.
  Texture2D& screen() { return screen_; }
  // Records the frame into the draw list.
  const DrawList& BuildFrame();
  // Draws a frame now in software, whatever the backend.
  void RenderNow();
  // Draws a frame and writes it as PNG; false (logged) when the file cannot be written.
  bool SaveScreenshot(const std::string& path);
  int framesDrawn() const { return framesDrawn_; }
  const DrawList& drawList() const { return list_; }
  SoftwareRenderer& software() { return software_; }

  // Shows a frame drawn in software (set by the window).
  std::function<void(const Texture2D&)> presenter;
  // Draws the window backend's frames when set (the window's GPU renderer).
  RenderDevice* device = nullptr;

 private:
  Engine& engine_;
  RenderBackend backend_ = RenderBackend::None;
  Texture2D screen_;
  DrawList list_;
  SoftwareRenderer software_{0};
  int framesDrawn_ = 0;
};

}  // namespace engine
