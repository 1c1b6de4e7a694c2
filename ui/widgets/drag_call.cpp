/*
 * Registers DragCall by name with no serialized fields of its own.
 */
#include "ui/widgets/drag_call.h"

#include "engine/core/type_registry.h"

namespace ui {

VESK_REGISTER_TYPE(DragCall, engine::Script);

}  // namespace ui
