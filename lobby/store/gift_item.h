#pragma once
// A gift card of the store's carousel: one timed gift offer with its price,
// discount, contents and countdown; a click opens the offer's popup. The review
// store fills the same card itself and gives it its own click.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"
#include "ui/items/item_item.h"

namespace lobby {

class GiftItemLogic;

class GiftItemRef : public ui::UIBaseRef {
 public:
  // The offer this card shows, set on the template.
  data::Table::StoreType storeType = data::Table::StoreType::HeroFragmentGift;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::GameObject> timeLimitObj;
  engine::Ref<engine::Text> timeLimitTimeT;
  engine::Ref<engine::Text> giftNameT;
  std::vector<engine::Ref<ui::ItemItemRef>> itemList;
  engine::Ref<engine::Text> originalPriceT;
  engine::Ref<engine::Image> originalPriceI;
  engine::Ref<engine::Text> priceT;
  engine::Ref<engine::Image> priceI;
  engine::Ref<engine::Text> numT;
  engine::Ref<ui::UIButton> button;
  engine::Ref<GiftItemLogic> logic;
  void OnCreate() override;
};

class GiftItemLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<GiftItemRef> viewRef;
  std::optional<data::Table::StoreDefine> giftData;
  bool isOpen = false;
  // A click set by whoever fills the card instead of opening the offer's popup.
  std::function<void()> click;

  void Start() override;
  // Shows or hides the card; whether its offer is open.
  bool SetData();
  // Refreshes the countdown; true when the page must rebuild its carousel.
  bool UpGiftTime();
  void OnOpenGiftClick();
  void OnClose() override;

  // The price, the discount, the title (a hero gift's title is that of 7777777) and
  // the contents of a row, as a card shows them.
  void ShowRow(const data::Table::StoreDefine& row, bool currencyIcons);
  // The title key of a gift row, "礼包<id>标题".
  static std::string TitleKey(int32_t rowId);
};

}  // namespace lobby
