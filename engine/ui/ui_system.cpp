/*
 * Hooks canvas updates into two frame phases and keeps a queue of rects whose layout must be
 * rebuilt, which RunLayoutRebuilds drains in batches.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

UISystem::UISystem(Engine& e) {
  e.Module<EventSystem>();
  e.AddHook(FramePhase::PostTimeUpdate, [] { Canvas::ForceUpdateCanvases(); });
  e.AddHook(FramePhase::PostLateUpdate, [] { Canvas::ForceUpdateCanvases(); });
}

UISystem& UISystem::Get() { return Engine::Get().Module<UISystem>(); }

// A rect already waiting is not queued twice; null is ignored.
void UISystem::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  for (const auto& r : pendingLayouts) {
    if (r.Get() == rect) return;
  }
  pendingLayouts.emplace_back(rect);
}

void UISystem::RunLayoutRebuilds() {
  // Rebuilding may mark more; a few passes settle nested layouts.
  for (int pass = 0; pass < 8 && !pendingLayouts.empty(); ++pass) {
    std::vector<Ref<RectTransform>> batch;
    // Swapped out first, so marks made during a rebuild land in the emptied queue instead of
    // changing the list being walked. Whatever remains after the eighth pass waits for the next
    // call.
    batch.swap(pendingLayouts);
    for (const auto& r : batch) {
      if (RectTransform* rt = r.Get()) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    }
  }
}

}  // namespace engine
