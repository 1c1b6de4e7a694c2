#pragma once
// A battle controller without its set-up and per-frame update (a class of its own
// gets none of LevelManager's systems), for tests that place the units themselves.
#include "battle/level/level_manager.h"

namespace vesk_test {

class BareLevelManager : public battle::LevelManager {
 public:
  using LevelManager::LevelManager;
};

}  // namespace vesk_test
