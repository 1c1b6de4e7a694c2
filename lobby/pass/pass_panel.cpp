#include "lobby/pass/pass_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(PassPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(PassPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(PassPanelLogic);

void PassPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void PassPanelLogic::SetData(int32_t) {}

void PassPanelLogic::OnClose() {
  if (PassPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
