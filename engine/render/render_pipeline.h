#pragma once
// Records a frame into a draw list: cameras with a target texture into it, then
// every base camera (by depth) onto the screen with its stack of overlay cameras,
// each camera's world renderers first and its canvases after them, then the
// post-processing of a global volume, then the canvases drawn over the screen.
#include "engine/assets/assets.h"
#include "engine/render/draw_list.h"

namespace engine {

class Camera;

namespace RenderPipeline {
// The whole frame, with `screen` as the screen's target.
void BuildFrame(Texture2D& screen, DrawList& list);
// One camera's renderers and canvases into `target`, cleared as the camera says
// when `clear` is set.
void RecordCamera(const Camera& cam, Texture2D& target, bool clear, DrawList& list);
// The same, drawn at once in software on this thread.
void RenderFrame(Texture2D& screen);
void RenderCamera(const Camera& cam, Texture2D& target, bool clear);
}  // namespace RenderPipeline

}  // namespace engine
