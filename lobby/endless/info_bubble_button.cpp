/*
 * Start hooks a click on the object's own button that activates target. The listener tests both
 * the component and target at the tap, and without a button nothing is hooked.
 */
#include "lobby/endless/info_bubble_button.h"

#include "engine/templates/serialized_field.h"
#include "ui/base/ui_button.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(InfoBubbleButton, framework::UIBehaviour,
                        [](auto& b) { engine::SerializeField(b, "target", &InfoBubbleButton::target); });

void InfoBubbleButton::Start() {
  auto* button = gameObject()->GetComponent<ui::UIButton>();
  if (!button) return;
  engine::Ref<InfoBubbleButton> self(this);
  button->AddOnClickListener(
      [self] {
        if (self && self->target) self->target->SetActive(true);
      },
      false);
}

}  // namespace lobby
