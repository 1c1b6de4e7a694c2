#pragma once
// The battle pass, opened from the home page (UIType 32 "通行证界面").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class PassPanelLogic;

class PassPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<PassPanelLogic> logic;
  void OnCreate() override;
};

class PassPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<PassPanelRef> viewRef;
  void SetData(int32_t jumpNum);
  void OnClose() override;
};

}  // namespace lobby
