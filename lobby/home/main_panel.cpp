#include "lobby/home/main_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(MainPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(MainPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(MainPanelLogic);

void MainPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void MainPanelLogic::SetData() {}

void MainPanelLogic::OnClose() {
  if (MainPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
