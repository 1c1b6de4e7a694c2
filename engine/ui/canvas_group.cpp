/*
 * Registers the canvas group and the two mask types together with their serialized fields.
 */
#include "engine/ui/canvas_group.h"

#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(CanvasGroup, Behaviour, [](auto& b) {
  // Goes with SetAlpha(), which clamps to 0..1; the fields below are registered as plain members.
  VESK_PROP(float, alpha, SetAlpha);
  SerializeField(b, "interactable", &CanvasGroup::interactable);
  SerializeField(b, "blocksRaycasts", &CanvasGroup::blocksRaycasts);
  SerializeField(b, "ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
});
VESK_REGISTER_TYPE(RectMask2D, Behaviour);
VESK_REGISTER_TYPE_WITH(Mask, RectMask2D, [](auto& b) { SerializeField(b, "showMaskGraphic", &Mask::showMaskGraphic); });

}  // namespace engine
