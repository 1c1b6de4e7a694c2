#include "lobby/role/role_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(RolePanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(RolePanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(RolePanelLogic);

void RolePanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void RolePanelLogic::SetData() {}

void RolePanelLogic::OnClose() {
  if (RolePanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
