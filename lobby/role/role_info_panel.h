#pragma once
// The hero details over the hero list: the shown hero (UIType 26 "角色详情界面").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class RoleInfoPanelLogic;

class RoleInfoPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<RoleInfoPanelLogic> logic;
  void OnCreate() override;
};

class RoleInfoPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<RoleInfoPanelRef> viewRef;
  // The shown hero.
  int32_t roleID = 0;

  void SetData(int32_t roleID);
  void OnClose() override;
};

}  // namespace lobby
