#include "lobby/talent/talent_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(TalentPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(TalentPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(TalentPanelLogic);

void TalentPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void TalentPanelLogic::SetData() {}

void TalentPanelLogic::OnClose() {
  if (TalentPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
