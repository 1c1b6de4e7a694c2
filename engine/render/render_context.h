#pragma once
// What a drawing pass hands renderers and graphics: the pass's target (for its
// size), the camera (null for canvases drawn straight onto the screen, whose world
// units are pixels), the clip rectangle in target pixels, and the frame's draw list
// that the drawing is recorded into.
#include "engine/render/draw_list.h"

namespace engine {

class Camera;

struct RenderContext {
  Texture2D* target = nullptr;
  const Camera* camera = nullptr;
  Rect clip;
  // Multiplies the alpha of what is drawn (canvas groups).
  float alpha = 1;
  DrawList* list = nullptr;
  // The camera's world-to-target matrix, cached by UseCamera.
  Matrix4x4 projection{1};
  bool projected = false;

  // Sets the camera and caches its projection for the pass.
  void UseCamera(const Camera* cam);
  Vector2 ToScreen(Vector3 world) const;
  // A quad from four world corners (bottom left, top left, top right, bottom right).
  void DrawWorldQuad(const Vector3 corners[4], const Texture2D* texture, Rect uv, Color color, float flash = 0,
                     const FillMask& fill = {});
  // A quad already in target pixels; the context's alpha and clip apply.
  void DrawScreenQuad(QuadDraw q);
};

}  // namespace engine
