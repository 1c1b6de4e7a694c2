#pragma once
// The home page (UIType 1 "主页界面"), page 2 of the lobby bar and the page the
// lobby opens on.
#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class MainPanelLogic;

class MainPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<MainPanelLogic> logic;
  void OnCreate() override;
};

class MainPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<MainPanelRef> viewRef;
  void SetData();
  void OnClose() override;
};

}  // namespace lobby
