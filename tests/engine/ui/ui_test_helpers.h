/*
 * Builds the canvas, rectangles and images that UI tests hang their widgets on. A canvas comes
 * first, and boxes are then parented to it or to one another, which gives the object paths, such
 * as "Canvas/a", that pointer tests tap.
 */
#pragma once
// Small builders of UI trees for the UI tests.
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace vesk_test {

// Returns the rect and not the Canvas, since the rect is what children are parented to.
inline engine::RectTransform* OverlayCanvas(const char* name, int sortingOrder = 0) {
  engine::GameObject* g = engine::GameObject::Create(name);
  auto* rt = g->AddComponent<engine::RectTransform>();
  g->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
  return rt;
}

// A rectangle placed from the parent's bottom-left corner.
inline engine::RectTransform* Box(engine::Transform* parent, const char* name, engine::Rect r) {
  engine::GameObject* g = engine::GameObject::Create(name, parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({r.x, r.y});
  rt->SetSizeDelta({r.width, r.height});
  return rt;
}

// Gives the box a graphic, which pointer tests rely on as the area to hit.
inline engine::Image* ImageBox(engine::Transform* parent, const char* name, engine::Rect r,
                               engine::Color c = engine::Color::White()) {
  auto* img = Box(parent, name, r)->gameObject()->AddComponent<engine::Image>();
  img->SetColor(c);
  return img;
}

}  // namespace vesk_test
