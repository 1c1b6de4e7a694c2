// Endless mode on the HUD (the weather strip and its timer) and the reward balls
// that trail the hero.
#include "battle/level/battle_screens.h"
#include "battle/level/level_manager.h"
#include "engine/core/game_object.h"
#include "framework/ui/ui_manager.h"
#include "ui/battle/fight_panel.h"
#include "ui/battle/hud_items.h"

namespace ui {
namespace {

// Only the panel held by the current level counts here, with no fallback to the UI manager.
// Without a level or its panel the weather calls are dropped.
FightPanelLogic* Hud() {
  battle::LevelManager* level = battle::LevelManager::instance;
  auto* view = level ? dynamic_cast<FightPanelRef*>(level->fightPanel.Get()) : nullptr;
  return view ? view->logic.Get() : nullptr;
}

// The view is looked up in the children too, so it need not sit on the ball's root object. A null
// ball gives null.
BonusBallRef* Ball(engine::GameObject* ball) { return ball ? ball->GetComponentInChildren<BonusBallRef>() : nullptr; }

// Setting these hooks is a side effect of initialising the constant at program start; its value
// carries no information.
const bool kInstalled = [] {
  using battle::BattleScreens;
  BattleScreens::InitWeater = [] {
    if (FightPanelLogic* hud = Hud()) hud->InitWeater();
  };
  BattleScreens::UpWeaterTime = [](float time, float allTime) {
    if (FightPanelLogic* hud = Hud()) hud->UpWeaterTime(time, allTime);
  };
  // The ball comes in as a plain game object, so its view is looked up on each call, and a ball
  // without one is left as it is.
  BattleScreens::SetBonusBallData = [](engine::GameObject* ball, int32_t size) {
    if (BonusBallRef* view = Ball(ball)) view->SetData(size);
  };
  BattleScreens::SetBonusBallState = [](engine::GameObject* ball, int32_t state) {
    if (BonusBallRef* view = Ball(ball)) view->SetState(state);
  };
  return true;
}();

}  // namespace
}  // namespace ui
