#pragma once
// The logo page (UIType 0 "Logo界面"), shown from start-up until login without
// OpenPlane, and closed with UIManager::CloseAll(UIType::Logo界面).
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace ui {

class LogoPanelLogic;

class LogoPanelRef : public UIBaseRef {
 public:
  engine::Ref<LogoPanelLogic> logic;
  void OnCreate() override;
};

class LogoPanelLogic : public UIBaseLogic {
 public:
  engine::Ref<LogoPanelRef> viewRef;
};

}  // namespace ui
