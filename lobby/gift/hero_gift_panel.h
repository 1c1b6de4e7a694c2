#pragma once
// The hero gift offer of one Store row (UIType 19 "英雄礼包弹窗").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class HeroGiftPanelLogic;

class HeroGiftPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<HeroGiftPanelLogic> logic;
  void OnCreate() override;
};

class HeroGiftPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<HeroGiftPanelRef> viewRef;
  // The Store row on offer.
  int32_t giftID = 0;

  void SetData(int32_t giftID);
  void OnClose() override;
};

}  // namespace lobby
