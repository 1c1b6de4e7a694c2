#include "lobby/chapter/level_select_pop.h"

#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE(LevelSelectPopRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(LevelSelectPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(LevelSelectPopLogic);

void LevelSelectPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void LevelSelectPopLogic::SetData() {}

void LevelSelectPopLogic::OnClose() {
  if (LevelSelectPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
