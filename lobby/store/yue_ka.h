#pragma once
// A monthly card (Store rows 2000001 and 2000002): bought for real money, then
// claimed once a day for its days. The store page keeps its block hidden.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"
#include "ui/items/item_item.h"

namespace lobby {

class YueKaLogic;

class YueKaRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::Text> nameT;
  std::vector<engine::Ref<ui::ItemItemRef>> itemList;
  engine::Ref<ui::UIButton> button;
  engine::Ref<engine::GameObject> buyButton;
  engine::Ref<engine::Text> priceT;
  engine::Ref<engine::GameObject> clickButton;
  engine::Ref<engine::GameObject> usedButton;
  engine::Ref<engine::GameObject> redPoint;
  engine::Ref<YueKaLogic> logic;
  void OnCreate() override;
};

class YueKaLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<YueKaRef> viewRef;
  std::optional<data::Table::StoreDefine> storeData;

  // YueKa1 (16) or YueKa2 (17); any other type hides the cell.
  void SetData(data::Table::StoreType type);
  void OnBuyClick();
  void OnReClick();
  void OnClose() override;
};

}  // namespace lobby
