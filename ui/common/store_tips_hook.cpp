// The save store's toasts: its keys, translated in the player's language.
#include "data/store/tips.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace ui {
namespace {

const bool installed = [] {
  data::StoreTips::CreatTips = [](const std::string& key) {
    ToolControler::CreatTips(LocalizedTextManager::Translation(key, 42));
  };
  return true;
}();

}  // namespace
}  // namespace ui
