#pragma once
// The talent page, page 0 of the lobby bar (UIType 7 "天赋界面").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class TalentPanelLogic;

class TalentPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<TalentPanelLogic> logic;
  void OnCreate() override;
};

class TalentPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<TalentPanelRef> viewRef;
  void SetData();
  void OnClose() override;
};

}  // namespace lobby
