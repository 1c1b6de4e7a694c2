#pragma once
// One frame's drawing, recorded in order: passes over a target (the screen or a
// render texture), each a run of commands (clears, textured tinted quads, a
// vignette). The engine builds it once per frame; a backend (the software
// rasteriser or the window's GPU renderer) draws it, so both show the same picture.
#include <cstddef>
#include <vector>

#include "engine/render/raster.h"

namespace engine {

class RenderTexture;

struct VignetteDraw {
  Color color = Color::Black();
  float intensity = 0;
  float smoothness = 0.2f;
  Vector2 center{0.5f, 0.5f};
};

struct DrawCommand {
  enum class Kind : unsigned char { Quad, Clear, Vignette };
  Kind kind = Kind::Quad;
  // Clear: the colour is quad.color, written as it is (alpha too) over the clip.
  QuadDraw quad;
  Rect clip;
  // Vignette: the index in DrawList::vignettes.
  int vignette = -1;
};

struct DrawPass {
  Texture2D* target = nullptr;
  // Set when the target is a render texture (null for the screen).
  RenderTexture* renderTexture = nullptr;
  std::size_t first = 0;
  std::size_t count = 0;
};

class DrawList {
 public:
  void Reset();
  // Starts a pass over `target`, or goes on with the last one when it has the same target.
  void BeginPass(Texture2D& target, RenderTexture* renderTexture);
  void Quad(const QuadDraw& q, const Rect& clip);
  // Writes `c` over the clip, replacing what is there.
  void Clear(Color c, const Rect& clip);
  void Vignette(const VignetteDraw& v, const Rect& clip);

  const std::vector<DrawPass>& passes() const { return passes_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  const std::vector<VignetteDraw>& vignettes() const { return vignettes_; }
  // The screen the frame ends on (the target of passes without a render texture).
  Texture2D* screen() const { return screen_; }
  void SetScreen(Texture2D* s) { screen_ = s; }

 private:
  DrawCommand& Add(const Rect& clip);
  std::vector<DrawPass> passes_;
  std::vector<DrawCommand> commands_;
  std::vector<VignetteDraw> vignettes_;
  Texture2D* screen_ = nullptr;
};

}  // namespace engine
