#pragma once
// The endless shop (UIType 13 "无尽商店界面"): the nine offers of the hero record,
// bought with the endless currencies and renewed every six hours; the cells are
// rebuilt whenever a renewal is seen while the shop is open.
#include <cstdint>
#include <string>

#include "data/rules/list_draw.h"
#include "data/save/role_info.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class EndlessStoreLogic;
class EndlessStoreItemLogic;

// One offer's cell.
class EndlessStoreItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Text> nameT;
  engine::Ref<engine::Image> bgI, iconI, outlineI;
  engine::Ref<engine::Text> numT;
  engine::Ref<engine::Image> priceI;
  engine::Ref<engine::Text> priceT;
  // The sold-out overlay; may be absent.
  engine::Ref<engine::GameObject> buy;
  engine::Ref<ui::UIButton> buyButton, infoButton;
  engine::Ref<engine::Text> overT;
  engine::Ref<EndlessStoreItemLogic> logic;
  void OnCreate() override;
};

class EndlessStoreItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<EndlessStoreItemRef> viewRef;
  data::EndlessStoreItem data;
  // Where the offer stands in the shop's list, and the draw of that list it came from.
  int32_t index = -1;
  data::ListDraw draw;

  void Start();
  void SetData(const data::EndlessStoreItem& offer, int32_t index, data::ListDraw draw);
  void UpItem(int32_t id);
  void UpEquip(int32_t id);
  void UpPrice(const data::Table::Item& price);
  void ItemInfo();
  void EquipInfo();
  void BuyClick();
};

class EndlessStoreRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::Text> cl1NumT, cl2NumT;
  engine::Ref<engine::Text> timeT;
  // The cell template and the container the cells are made in.
  engine::Ref<EndlessStoreItemRef> item;
  engine::Ref<engine::Transform> con;
  engine::Ref<EndlessStoreLogic> logic;
  void OnCreate() override;
};

class EndlessStoreLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<EndlessStoreRef> viewRef;
  void SetData();
  // The per-frame step: a renewal rebuilds the cells; the countdown.
  void Update();
  void CreatItem();
  void OnClose() override;
};

// The short amount of an endless currency held.
std::string EndlessCurrencyText(int32_t id);
// The time left to the shop's next renewal.
std::string EndlessRenewalText(int64_t nextRefreshTime);

}  // namespace lobby
