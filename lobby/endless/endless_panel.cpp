#include "lobby/endless/endless_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(EndlessPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(EndlessPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(EndlessPanelLogic);

void EndlessPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void EndlessPanelLogic::SetData() {}

void EndlessPanelLogic::OnClose() {
  if (EndlessPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
