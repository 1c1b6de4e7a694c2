#pragma once
// The gift-bag offer (UIType 34 "道具礼包弹窗"): the item pack of one Store row (a
// hero-fragment, box or gold gift, or a hero gift when asked), for a currency or for
// real money, with a countdown to the offer's end that closes the popup. A purchase
// grants through the store's one grant path; a purchase answer that comes after the
// popup went still grants, and touches no view that is gone.
#include <cstdint>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"
#include "ui/items/item_item.h"

namespace lobby {

class GiftBagPanelLogic;

class GiftBagPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::GameObject> roleIconObj;
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> titleT;
  std::vector<engine::Ref<ui::ItemItemRef>> itemList;
  engine::Ref<engine::Text> nameT;
  engine::Ref<ui::UIButton> buyButton;
  engine::Ref<engine::Text> timeT;
  engine::Ref<engine::Text> oPriceT;
  engine::Ref<engine::Image> oPriceI;
  engine::Ref<engine::Text> oPriceT2;
  engine::Ref<engine::Text> priceT;
  engine::Ref<engine::Image> priceI;
  engine::Ref<engine::Text> priceT2;
  engine::Ref<engine::Image> bgI;
  // Backgrounds: 0 hero gift, 1 hero-fragment gift, 2 box gift, 3 gold gift.
  std::vector<engine::Ref<engine::Sprite>> spriteList;
  engine::Ref<GiftBagPanelLogic> logic;
  void OnCreate() override;
};

class GiftBagPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<GiftBagPanelRef> viewRef;
  // The offer kind (a StoreType) and its Store row.
  int32_t storeType = 0;
  int32_t id = 0;

  void Start() override;
  void SetData(int32_t storeType, int32_t id);
  // The countdown, every frame; the popup closes itself once the offer has ended.
  void Update();
  void BuyClick();
  void OnClose() override;

  // "超值" followed by the discount and "%+".
  static std::string DiscountText(int32_t discount);
};

}  // namespace lobby
