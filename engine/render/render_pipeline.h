#pragma once
// Draws a frame with the software rasteriser: cameras with a target texture into
// it, then every base camera (by depth) onto the screen with its stack of overlay
// cameras, each camera's world renderers first and its canvases after them, then
// the post-processing of a global volume, then the canvases drawn over the screen.
#include "engine/assets/assets.h"

namespace engine {

class Camera;

namespace RenderPipeline {
void RenderFrame(Texture2D& screen);
// One camera's renderers and canvases into `target`, cleared as the camera says
// when `clear` is set.
void RenderCamera(const Camera& cam, Texture2D& target, bool clear);
}  // namespace RenderPipeline

}  // namespace engine
