/*
 * Registers the test's bare battle controller with LevelManager as its base.
 */
#include "tests/battle/bare_level.h"

namespace vesk_test {

VESK_REGISTER_TYPE(BareLevelManager, battle::LevelManager);

}  // namespace vesk_test
