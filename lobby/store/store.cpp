#include "lobby/store/store.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(StoreRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(StoreLogic, ui::UIBaseLogic);
UI_LOGIC_START(StoreLogic);

void StoreRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void StoreLogic::SetData() {}

void StoreLogic::OnClose() {
  if (StoreRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
