#pragma once
// The settings, opened from the lobby bar (UIType 27 "设置界面").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class SettingPanelLogic;

class SettingPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<SettingPanelLogic> logic;
  void OnCreate() override;
};

class SettingPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<SettingPanelRef> viewRef;
  void SetData();
  void OnClose() override;
};

}  // namespace lobby
