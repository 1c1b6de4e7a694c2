#include "lobby/role/role_info_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(RoleInfoPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(RoleInfoPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(RoleInfoPanelLogic);

void RoleInfoPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void RoleInfoPanelLogic::SetData(int32_t roleID) {
  this->roleID = roleID;
}

void RoleInfoPanelLogic::OnClose() {
  if (RoleInfoPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
