#pragma once
// The ad-removal offer (UIType 3 "去广告弹窗"): sells, for real money, the removal
// of rewarded adverts (Store row 9999999). Reached from the home page's ad-removal
// button, which the home page keeps hidden.
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class ClearADPanelLogic;

class ClearADPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::Text> priceT;
  engine::Ref<ui::UIButton> buyButton;
  engine::Ref<ClearADPanelLogic> logic;
  void OnCreate() override;
};

class ClearADPanelLogic : public ui::UIBaseLogic {
 public:
  static constexpr int32_t kProduct = 9999999;

  engine::Ref<ClearADPanelRef> viewRef;

  void Start() override;
  void SetData();
  void BuyClick();
  void OnClose() override;
};

}  // namespace lobby
