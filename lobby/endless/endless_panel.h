#pragma once
// The endless-mode entry, opened from the home page and after an endless run (UIType 14 "无尽界面").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class EndlessPanelLogic;

class EndlessPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<EndlessPanelLogic> logic;
  void OnCreate() override;
};

class EndlessPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<EndlessPanelRef> viewRef;
  void SetData();
  void OnClose() override;
};

}  // namespace lobby
