#include "lobby/gift/gift_bag_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(GiftBagPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(GiftBagPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(GiftBagPanelLogic);

void GiftBagPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void GiftBagPanelLogic::SetData(int32_t storeType, int32_t id) {
  this->storeType = storeType;
  this->id = id;
}

void GiftBagPanelLogic::OnClose() {
  if (GiftBagPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
