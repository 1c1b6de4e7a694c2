#pragma once
// A goods cell of the store: one of today's daily goods or a gold good, with its
// price and purchase (by currency, by rewarded advert for the free daily good, or by
// real money). A daily good is bought by its place in the day's draw, so a good of
// a list redrawn since, or one already bought, is not sold again.
#include <cstdint>

#include "data/rules/list_draw.h"
#include "data/save/store_info.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_button.h"

namespace lobby {

class StoreItemLogic;

class StoreItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Text> nameT;
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Image> outlineI;
  engine::Ref<engine::Text> numT;
  engine::Ref<engine::Image> priceI;
  engine::Ref<engine::Text> priceT;
  // Sold-out mark; may be absent.
  engine::Ref<engine::GameObject> buy;
  engine::Ref<ui::UIButton> buyButton;
  // May be absent; the cell of the free daily good has one.
  engine::Ref<ui::UIButton> freeButton;
  engine::Ref<ui::UIButton> infoButton;
  engine::Ref<engine::GameObject> redPoint;
  engine::Ref<StoreItemLogic> logic;
  void OnCreate() override;
};

class StoreItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<StoreItemRef> viewRef;
  data::StoreItem data;
  // A daily good's place in the day's list and the draw it belongs to; -1 for others.
  int32_t packIndex = -1;
  data::ListDraw packDraw;

  void Start();
  void SetData(const data::StoreItem& data);
  void SetDaily(int32_t index, data::ListDraw draw);
  void UpItem(int32_t id);
  void UpEquip(int32_t id);
  void UpPrice(const data::Table::Item& price);
  void ItemInfo();
  void EquipInfo();
  // The cell's click (both buttons).
  void BuyClick();
  // The purchase step of a good: the price, then the grant by the row's type.
  static void BuyClick(const data::StoreItem& data, int32_t index, data::ListDraw draw);
  // Whether the good is bought (or no longer on sale: the day's list was redrawn).
  bool Bought() const;
};

}  // namespace lobby
