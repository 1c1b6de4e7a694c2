#pragma once
// The store, page 4 of the lobby bar (UIType 4 "商城界面"): the carousel of the timed
// gift offers (cards 1050 units apart, paged by a swipe of more than 250 units), the
// seven-day sign-in, today's three daily goods with the time to their refresh, the
// three chests (free openings by advert, paid ones by currency) and the gold goods;
// a button opens the review store. The monthly cards and the diamond goods stay
// hidden. Chests are opened in store_box.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "lobby/store/gift_item.h"
#include "lobby/store/sign_in_item.h"
#include "lobby/store/store_item.h"
#include "lobby/store/yue_ka.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class StoreLogic;

class StoreRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::GameObject> giftPanel;
  std::vector<engine::Ref<GiftItemRef>> giftList;
  engine::Ref<engine::ScrollRect> giftScrollRect;
  std::vector<engine::Ref<ui::UIButton>> giftPointList;
  engine::Ref<ui::UIButton> auditButton;
  engine::Ref<engine::GameObject> ykPanel;
  std::vector<engine::Ref<YueKaRef>> ykList;
  engine::Ref<engine::ScrollRect> ykScrollRect;
  std::vector<engine::Ref<ui::UIButton>> ykPointList;
  std::vector<engine::Ref<SignInItemRef>> signInList;
  engine::Ref<engine::Text> dayTimeT;
  std::vector<engine::Ref<StoreItemRef>> dayItemList;
  engine::Ref<engine::Text> boxTimeT;
  engine::Ref<engine::Text> boxTimeT2;
  engine::Ref<ui::UIButton> box1FreeButton;
  engine::Ref<engine::GameObject> box1RedPoint;
  engine::Ref<ui::UIButton> box2FreeButton;
  engine::Ref<engine::GameObject> box2RedPoint;
  engine::Ref<ui::UIButton> box2BuyButton;
  engine::Ref<engine::Image> box2PriceI;
  engine::Ref<engine::Text> box2PriceT;
  engine::Ref<ui::UIButton> box3BuyButton;
  engine::Ref<engine::Image> box3PriceI;
  engine::Ref<engine::Text> box3PriceT;
  std::vector<engine::Ref<StoreItemRef>> diamondItemList;
  std::vector<engine::Ref<StoreItemRef>> goldItemList;
  engine::Ref<StoreLogic> logic;
  void OnCreate() override;
};

class StoreLogic : public ui::UIBaseLogic {
 public:
  static constexpr float kCardSpacing = 1050;
  static constexpr float kSwipe = 250;

  engine::Ref<StoreRef> viewRef;
  int32_t nowIndex = 0;
  // Open gift cards; 0 when exactly one is open (a single card has no page points).
  int32_t openNum = 0;
  float conPosX = 0;
  bool isMove = false;
  int32_t yknowIndex = 0;
  int32_t ykopenNum = 0;
  float ykconPosX = 0;
  bool ykisMove = false;

  void Start() override;
  void SetData();
  void UpGift();
  void UpYueKa();
  void UpSignIn();
  void UpDailyPack();
  void UpBox();
  void UpGold();
  void UpDiamond() {}
  void UpGiftTime();
  void ChangeChapter(int32_t index);
  void ItemScrollChanged(float changePos);
  void OnValueChanged(engine::Vector2 pos);
  void ykChangeChapter(int32_t index);
  void ykItemScrollChanged(float changePos);
  void ykOnValueChanged(engine::Vector2 pos);
  // The per-frame step: countdowns, swipes, then the gift cards' countdowns.
  void Update();
  // Opens a chest: a free opening or a paid one, the draw, the grant and the box-gift
  // offer; then refreshes the chest block.
  void BoxBuy(bool isFree, const data::Table::StoreDefine& storeData);
  // The free-chest handler: the advert (or none when adverts were bought off), then
  // the free opening.
  void FreeBox(const data::Table::StoreDefine& storeData, const std::string& label, const std::string& placement);
  void OnClose() override;

  // The state part of a chest opening; runs whether or not a page is open (an
  // advert's answer may come after the page went).
  static void OpenBox(bool isFree, const data::Table::StoreDefine& storeData);

 private:
  void Page(std::vector<engine::Ref<ui::UIButton>>& points, engine::ScrollRect* scroll, int32_t open,
            int32_t& now, int32_t index);
  static float ContentX(const engine::Ref<engine::ScrollRect>& scroll);
  bool rebuilding_ = false;
};

}  // namespace lobby
