#pragma once
// The gift-bag offer: an item pack of one Store row (UIType 34 "道具礼包弹窗").
#include <cstdint>

#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class GiftBagPanelLogic;

class GiftBagPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<GiftBagPanelLogic> logic;
  void OnCreate() override;
};

class GiftBagPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<GiftBagPanelRef> viewRef;
  // The offer kind (a StoreType) and its Store row.
  int32_t storeType = 0;
  int32_t id = 0;

  void SetData(int32_t storeType, int32_t id);
  void OnClose() override;
};

}  // namespace lobby
