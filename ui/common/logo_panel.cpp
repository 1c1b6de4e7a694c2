/*
 * Registers the page's view and logic types and binds the two when the view is created.
 */
#include "ui/common/logo_panel.h"

#include "ui/base/ui_pair.h"

namespace ui {

VESK_REGISTER_TYPE(LogoPanelRef, UIBaseRef);
VESK_REGISTER_TYPE(LogoPanelLogic, UIBaseLogic);

UI_LOGIC_START(LogoPanelLogic);

void LogoPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

}  // namespace ui
