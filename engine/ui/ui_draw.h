#pragma once
// The graphics of the canvases in drawing order, with what their ancestors say
// about them (canvas-group alpha, raycast blocking, interactability, mask clip).
// Drawing walks this list bottom to top; the event system walks it top to bottom.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;
class Graphic;

struct UIItem {
  Graphic* graphic = nullptr;
  const Camera* camera = nullptr;  // null: drawn straight onto the screen
  float alpha = 1;
  Rect clip;
  bool blocksRaycasts = true;
  bool interactable = true;
};

namespace UIDraw {
// The graphics drawn through `camera` (null: the screen overlay), bottom first.
std::vector<UIItem> Collect(const Camera* camera, Rect targetClip);
// Every graphic on the screen, top first (overlay canvases over camera canvases).
std::vector<UIItem> CollectForRaycast();
}  // namespace UIDraw

}  // namespace engine
