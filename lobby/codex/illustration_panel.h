#pragma once
// The codex, opened from the home page (UIType 5 "图鉴界面").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class IllustrationPanelLogic;

class IllustrationPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<IllustrationPanelLogic> logic;
  void OnCreate() override;
};

class IllustrationPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<IllustrationPanelRef> viewRef;
  void SetData();
  void OnClose() override;
};

}  // namespace lobby
