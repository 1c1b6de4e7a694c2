#pragma once
// The lobby with its bar open (so the lobby's pools exist) on the built sample
// content, with helpers to stock the backpack and read toasts and open popups.
#include <string>
#include <vector>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "framework/tasks/async_task.h"
#include "framework/ui/ui_manager.h"
#include "lobby/lobby_bar/top_panel.h"
#include "tests/lobby/lobby_world.h"
#include "ui/common/prompt_pop.h"
#include "ui/common/universal_tip.h"

namespace vesk_test {

class GearWorld : public LobbyWorld {
 protected:
  using ItemType = data::Table::ItemType;

  void SetUp() override {
    LobbyWorld::SetUp();
    framework::AsyncTask::Init();  // the grids wait for the end of a frame
  }

  lobby::TopPanelRef* OpenBar(int32_t page) {
    auto* view = framework::UIManager::Open<lobby::TopPanelRef>(framework::UIType::顶部界面);
    view->logic->OpenPlane(true, true);
    view->logic->SetData(page, false);
    Step(3);  // starts, and the grids measure themselves at the end of a frame
    return view;
  }
  // A new piece of that EquipmentLevel id, as stored.
  data::ItemInfo Piece(int32_t id) { return *data::BackpackHandle::AddNewEquipment(id); }
  void Give(int32_t id, int64_t num) { data::BackpackHandle::AddItemByItem({ItemType::Material, id, num}); }
  int64_t Count(int32_t id) { return data::BackpackHandle::GetItemCountByType(ItemType::Material, id); }
  std::optional<data::ItemInfo> Stored(int64_t uuid) { return data::BackpackHandle::GetEquipByUUID(uuid); }
  // The newest toast's text, "" without one.
  std::string LastTip() {
    for (const auto& tip : ui::ToolControler::tipsList) {
      if (tip && tip->text) return tip->text->text();
    }
    return "";
  }
  static std::string Tr(const std::string& key) { return ui::LocalizedTextManager::Translation(key, 42); }
  ui::PromptPopRef* Dialog() { return Active<ui::PromptPopRef>(framework::UIType::通用提示弹窗); }
  // Answers the open confirm dialog.
  void Confirm() {
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->logic->SureClick();
    Step(30);
  }
  // Weekly tasks of equipment upgrades (102) and decompositions (103).
  void GearTasks() {
    auto& tasks = save().passInfo.passTaskInfo;
    tasks.weekTaskList = {{102, 0, false}, {103, 0, false}};
    tasks.weekTaskRefreshTime = clock().UnixMillis() / 1000 + 86400;
  }
  int64_t TaskProgress(int32_t id) {
    for (const auto& t : save().passInfo.passTaskInfo.weekTaskList) {
      if (t.id == id) return t.schedule;
    }
    return -1;
  }
};

}  // namespace vesk_test
