#include "lobby/settings/setting_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(SettingPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(SettingPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(SettingPanelLogic);

void SettingPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void SettingPanelLogic::SetData() {}

void SettingPanelLogic::OnClose() {
  if (SettingPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
