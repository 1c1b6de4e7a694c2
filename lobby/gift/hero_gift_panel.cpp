#include "lobby/gift/hero_gift_panel.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(HeroGiftPanelRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(HeroGiftPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(HeroGiftPanelLogic);

void HeroGiftPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void HeroGiftPanelLogic::SetData(int32_t giftID) {
  this->giftID = giftID;
}

void HeroGiftPanelLogic::OnClose() {
  if (HeroGiftPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
