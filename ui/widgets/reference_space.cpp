/*
 * The scale is recomputed on enabling and on every update, so a changed screen size or canvas
 * scale is picked up by the next frame. Factor does the pure ratio arithmetic, and Apply divides
 * the canvas' scale out of it.
 */
#include "ui/widgets/reference_space.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/templates/serialized_field.h"
#include "engine/ui/canvas.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(ReferenceSpace, engine::Script, [](auto& b) {
  engine::SerializeField(b, "referenceResolution", &ReferenceSpace::referenceResolution);
});

float ReferenceSpace::Factor(engine::Vector2 reference, float width, float height) {
  if (width <= 0 || height <= 0) return 1;
  return std::max(reference.x / width, reference.y / height);
}

void ReferenceSpace::Apply() {
  float factor = Factor(referenceResolution, static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height()));
  engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  float canvasScale = canvas ? canvas->rootCanvas()->scaleFactor() : 1.0f;
  // A 1080 by 1920 screen against 1242 by 2688 gives ratios 1.15 and 1.4; with a canvas scale of
  // 1, k is 1 / 1.4, about 0.714. The floor prevents a division by zero.
  float k = 1.0f / std::max(1e-6f, factor * canvasScale);
  transform()->SetLocalScale({k, k, 1});
}

}  // namespace ui
