#pragma once
// What the battle needs of its screens (the HUD, popups, HP bars, damage numbers,
// the tutorial overlay), which live in the layer above. The screens install each
// hook when their library loads; where a hook is empty the battle logs nothing and
// goes on without that screen, so the battle also runs with no screens at all.
#include <functional>

namespace battle {

struct BattleScreens {
  // Opens the battle HUD at the start of a battle (it hosts the joystick).
  static inline std::function<void()> OpenFightPanel;
};

}  // namespace battle
