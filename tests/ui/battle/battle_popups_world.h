#pragma once
// The battle screens' world with the battle known to Global as the game's start
// makes it, so that the results panel's way back (Global.EndGame) clears it.
#include <functional>

#include "tests/ui/battle/battle_screens_world.h"

namespace vesk_test {

class BattlePopupsWorld : public BattleScreensWorld {
 protected:
  battle::LevelManager* Play(int32_t levelID, bool tutorial = false) {
    PlayBattle(levelID, tutorial);
    global->levelManager = level;
    return level;
  }
  // Frames until `done` holds (at most 20 s of 60 frames a second); whether it did.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
};

}  // namespace vesk_test
