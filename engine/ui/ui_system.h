#pragma once
// The UI state of one engine: its canvases and the layouts waiting to be rebuilt.
// Root canvases are fitted to the screen and pending layouts rebuilt before the
// scripts' update and again before drawing.
#include <functional>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Canvas;
class Engine;
class RectTransform;

struct UISystem {
  explicit UISystem(Engine& e);
  std::vector<Ref<Canvas>> canvases;
  std::vector<Ref<RectTransform>> pendingLayouts;

  static UISystem& Get();
  void MarkLayoutForRebuild(RectTransform* rect);
  void RunLayoutRebuilds();
};

}  // namespace engine
