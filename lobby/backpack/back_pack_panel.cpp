#include "lobby/backpack/back_pack_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(BackPackPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(BackPackPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(BackPackPanelLogic);

void BackPackPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void BackPackPanelLogic::SetData() { CloseSelect(); }

void BackPackPanelLogic::CloseSelect() {
  selectUUIDList.clear();
  isSelect = false;
}

void BackPackPanelLogic::SelectQuality(data::Table::Quality) {}

void BackPackPanelLogic::DecomposeAll() {
  if (!isSelect) CloseSelect();
}

void BackPackPanelLogic::OnClose() {
  CloseSelect();
  if (BackPackPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
