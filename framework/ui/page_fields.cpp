// The fields every page template sets on its page script: its name and home layer.
#include "engine/templates/serialized_field.h"
#include "framework/core/ui_behaviour.h"

namespace framework {

VESK_REGISTER_TYPE_WITH(UIBehaviour, engine::Script, [](auto& b) {
  engine::SerializeField(b, "uiName", &UIBehaviour::uiName);
  engine::SerializeField(b, "uiLayer", &UIBehaviour::uiLayer);
});

}  // namespace framework
