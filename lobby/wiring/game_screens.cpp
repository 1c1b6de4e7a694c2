// Start-up and the game flow reach the screens through the hooks of
// data/startup/game_flow.h; the top layer, which sees every screen, fills them.
#include <exception>
#include <optional>

#include "data/startup/game_flow.h"
#include "engine/core/log.h"
#include "framework/ui/ui_manager.h"
#include "lobby/lobby_bar/top_panel.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"

namespace lobby {
namespace {

// A standard exception thrown while opening is logged and goes no further, so the game flow that
// called the hook carries on without the bar.
void OpenLobbyBar(int32_t page, bool isEndless) {
  try {
    auto* bar = framework::UIManager::Open<TopPanelRef>(framework::UIType::顶部界面);
    if (!bar || !bar->logic) return;
    bar->logic->OpenPlane(true, true);
    bar->logic->SetData(page, isEndless);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("could not open the lobby bar: ") + e.what());
  }
}

// Returns false when the dialog could not be opened, and then neither callback will run. The
// wrappers do not close the dialog themselves: each hands its callback a close function, and the
// callback decides when to call it.
bool OpenConfirm(const std::string& text, std::function<void(data::CloseDialog)> sure,
                 std::function<void(data::CloseDialog)> cls) {
  auto* view = framework::UIManager::Open<ui::PromptPopRef>(framework::UIType::通用提示弹窗);
  if (!view || !view->logic) return false;
  engine::Ref<ui::PromptPopLogic> logic = view->logic;
  // Close may be kept and called late; once the dialog's logic is gone it does nothing.
  data::CloseDialog close = [logic] {
    if (logic) logic->CloseOnClick();
  };
  logic->OpenPlane(true, true);
  logic->SetData(
      text, std::nullopt,
      [sure, close](ui::PromptPopRef*, const ui::PromptPopLogic::ItemList&) {
        if (sure) sure(close);
      },
      [cls, close](ui::PromptPopRef*) {
        if (cls) cls(close);
      });
  return true;
}

// The initializer fills the hooks as a side effect during static initialization. Static
// initializers in other source files cannot count on the hooks being set, as the order between
// files is not fixed.
const bool kInstalled = [] {
  data::GameScreens::Translation = [](const std::string& key, int32_t language) {
    return ui::LocalizedTextManager::Translation(key, language);
  };
  data::GameScreens::OpenLobbyBar = OpenLobbyBar;
  data::GameScreens::OpenConfirm = OpenConfirm;
  return true;
}();

}  // namespace
}  // namespace lobby
