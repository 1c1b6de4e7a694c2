#pragma once
// The hero list, page 1 of the lobby bar (UIType 25 "角色界面").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class RolePanelLogic;

class RolePanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<RolePanelLogic> logic;
  void OnCreate() override;
};

class RolePanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<RolePanelRef> viewRef;
  void SetData();
  void OnClose() override;
};

}  // namespace lobby
