// The level-up choice the battle opens, and the tutorial overlay that the tutorial's
// step machine draws its steps on.
#include "battle/level/battle_screens.h"
#include "data/rules/novice_guide_hook.h"
#include "framework/ui/ui_manager.h"
#include "ui/battle/level_up_select_pop.h"
#include "ui/guide/novice_guide.h"

namespace ui {
namespace {

const bool kInstalled = [] {
  battle::BattleScreens::OpenLevelUpSelect = [](std::function<void()> call, bool isAd) {
    auto* view = framework::UIManager::Open<LevelUpSelectPopRef>(framework::UIType::升级选择奖励界面);
    if (!view || !view->logic) {
      if (call) call();
      return;
    }
    view->logic->SetData(std::move(call), isAd);
    if (view->bg) view->bg->SetRaycastTarget(true);
    view->logic->OpenPlane(true, true);
  };
  data::NoviceGuide::Provider = []() -> data::NoviceGuide* { return NoviceGuideLogic::OpenOverlay(); };
  return true;
}();

}  // namespace
}  // namespace ui
