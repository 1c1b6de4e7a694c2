#pragma once
// The window's GPU backend over SDL's renderer: a draw list becomes textured,
// tinted triangles batched per texture, blend mode and clip. Textures are uploaded
// on first use and kept with their asset (dropped when it goes), uploaded again
// when changed; render textures are GPU targets. A hit flash is the tinted quad
// darkened by the flash, then the texture's white silhouette added on top; a fill
// mask becomes the kept polygon; the vignette is a grid whose corners carry its weight.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/platform/window_layout.h"
#include "engine/render/display.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class GpuRenderer : public RenderDevice {
 public:
  // The renderer stays the caller's.
  explicit GpuRenderer(SDL_Renderer* renderer);
  ~GpuRenderer() override;
  GpuRenderer(const GpuRenderer&) = delete;
  GpuRenderer& operator=(const GpuRenderer&) = delete;
  // Over SDL's software renderer on a surface of its own: the same path without a
  // display (null, logged, when SDL cannot make one).
  static std::unique_ptr<GpuRenderer> CreateOffscreen(int width, int height);

  // Where the screen goes in the renderer's output; the rest is black.
  void SetViewport(PixelRect r) { viewport_ = r; }
  PixelRect viewport() const { return viewport_; }
  // Draws the list, then presents it when `presentOnDraw` is set.
  bool DrawFrame(const DrawList& list) override;
  bool presentOnDraw = true;
  // The screen's pixels as drawn (bottom row first), before presenting; or those of
  // a render texture drawn as a GPU target.
  bool ReadPixels(Texture2D& out, Texture2D* renderTarget = nullptr);

  int uploads() const { return uploads_; }
  std::size_t cachedTextures() const { return cache_.size(); }

 private:
  struct Entry;
  struct Batch;
  Entry* Lookup(const Texture2D* t);
  Entry* TargetFor(Texture2D& t);
  SDL_Texture* Silhouette(const Texture2D* t, Entry& e);
  void BeginTarget(const DrawPass& pass);
  void Quad(const DrawCommand& c);
  void Fill(const DrawCommand& c);
  void Vignette(const DrawList& list, const DrawCommand& c);
  void SetClip(const Rect& clip);
  void Flush();
  void Sweep();

  SDL_Renderer* renderer_;
  SDL_Surface* ownSurface_ = nullptr;
  PixelRect viewport_;
  std::unordered_map<const Texture2D*, std::unique_ptr<Entry>> cache_;
  std::unique_ptr<Batch> batch_;
  int targetW_ = 0;
  int targetH_ = 0;
  int uploads_ = 0;
  unsigned frame_ = 0;
};

}  // namespace engine
