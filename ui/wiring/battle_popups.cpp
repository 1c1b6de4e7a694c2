// The battle's popups: the results panel, the chest popup, the revive offer and the
// HUD's pause panel.
#include "battle/level/battle_screens.h"
#include "framework/ui/ui_manager.h"
#include "ui/battle/box_up_pop.h"
#include "ui/battle/fight_panel.h"
#include "ui/battle/pause_panel.h"
#include "ui/battle/resurrection_panel.h"
#include "ui/battle/settlement_panel.h"

namespace ui {
namespace {

template <class View>
View* OpenPopup(framework::UIType type) {
  auto* view = framework::UIManager::Open<View>(type);
  if (!view || !view->logic) return nullptr;
  view->logic->OpenPlane(true, true);
  return view;
}

const bool kInstalled = [] {
  using battle::BattleScreens;
  BattleScreens::OpenSettlement = [](bool isWin) {
    if (auto* view = OpenPopup<SettlementPanelRef>(framework::UIType::结算界面)) view->logic->SetData(isWin);
  };
  BattleScreens::OpenBoxUpPop = [](int32_t count) {
    if (auto* view = OpenPopup<BoxUpPopRef>(framework::UIType::宝箱升级界面)) view->logic->SetData(count);
  };
  BattleScreens::OpenResurrection = [](std::function<void(bool)> call) {
    auto* view = OpenPopup<ResurrectionPanelRef>(framework::UIType::复活界面);
    if (!view) {
      // No offer could be shown: the death sequence goes on to the defeat.
      if (call) call(false);
      return;
    }
    view->logic->SetData(std::move(call));
  };
  FightPanelLogic::OpenPausePanel = [] {
    if (auto* view = OpenPopup<PausePanelRef>(framework::UIType::暂停界面)) view->logic->SetData();
  };
  return true;
}();

}  // namespace
}  // namespace ui
