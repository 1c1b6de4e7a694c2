#include "tests/battle/bare_level.h"

#include "tests/battle/pickup_world.h"

namespace vesk_test {

VESK_REGISTER_TYPE(BareLevelManager, battle::LevelManager);
VESK_REGISTER_TYPE(BonusLoadout, battle::EquipmentManager);

}  // namespace vesk_test
