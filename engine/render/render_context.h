#pragma once
// What a drawing pass hands renderers and graphics: the target, the camera (null
// for canvases drawn straight onto the screen, whose world units are pixels) and the
// clip rectangle in target pixels.
#include "engine/render/raster.h"

namespace engine {

class Camera;

struct RenderContext {
  Texture2D* target = nullptr;
  const Camera* camera = nullptr;
  Rect clip;
  // Multiplies the alpha of what is drawn (canvas groups).
  float alpha = 1;

  Vector2 ToScreen(Vector3 world) const;
  // A quad from four world corners (bottom left, top left, top right, bottom right).
  void DrawWorldQuad(const Vector3 corners[4], const Texture2D* texture, Rect uv, Color color, float flash = 0,
                     const FillMask& fill = {});
};

}  // namespace engine
