/*
 * Registers Light in the type registry as a kind of Behaviour.
 */
#include "engine/scene/light.h"

#include "engine/core/type_registry.h"

namespace engine {

VESK_REGISTER_TYPE(Light, Behaviour);

}  // namespace engine
