#include "lobby/codex/illustration_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(IllustrationPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(IllustrationPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(IllustrationPanelLogic);

void IllustrationPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void IllustrationPanelLogic::SetData() {}

void IllustrationPanelLogic::OnClose() {
  if (IllustrationPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
