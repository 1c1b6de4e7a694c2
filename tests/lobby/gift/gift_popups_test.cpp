/*
 * Drives the item gift popup and the hero gift popup from opening to purchase and checks what the
 * player ends up with. The fixture opens a popup, fills it by store row and runs two frames, so
 * rows and offer end times have to be set beforehand. A price in diamonds is settled with no
 * platform request. A money price leaves a pending request in store_sdk_, and the test answers it
 * by hand, which lets it refuse, delay or outlive the popup. Results are read from the backpack
 * counts, the newest toast and the reward list.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "framework/time/time.h"
#include "lobby/gift/gift_bag_panel.h"
#include "lobby/gift/hero_gift_panel.h"
#include "lobby/store/store_grant.h"
#include "tests/lobby/store/store_world.h"

namespace lobbygift {

using data::StoreHandle;
using data::Table::ItemType;
using data::Table::StoreType;
using framework::UIType;

class GiftPopupTest : public vesk_test::StoreWorld {
 protected:
  // The row itself, for a test to change for its own run.
  static data::Table::StoreDefine& Row(int32_t id) {
    // Bound by reference so that the caller edits the row in the live config; a copy would leave
    // the popup showing the old price.
    for (auto& row : data::ConfigHandle::Config()->Store) {
      if (row.id == id) return row;
    }
    // A reference cannot say "not found", so a wrong id ends the test here.
    throw std::out_of_range("no Store row " + std::to_string(id));
  }

  lobby::GiftBagPanelRef* OpenGift(StoreType kind, int32_t id) {
    auto* popup = framework::UIManager::Open<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗);
    popup->logic->SetData(static_cast<int32_t>(kind), id);
    Step(2);
    return popup;
  }
  lobby::HeroGiftPanelRef* OpenHeroGift(int32_t id) {
    auto* popup = framework::UIManager::Open<lobby::HeroGiftPanelRef>(UIType::英雄礼包弹窗);
    popup->logic->SetData(id);
    Step(2);
    return popup;
  }
  // Asks the UI manager instead of using the popup pointer, so it can still be called once the
  // popup has closed.
  bool GiftOpen() { return Active<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗) != nullptr; }
};

TEST_F(GiftPopupTest, ACurrencyPriceIsCheckedThenTheRowsItemsAreGrantedAndTheOfferEnds) {
  // The gold gift sold for diamonds, with a piece of equipment among its items.
  data::Table::StoreDefine& row = Row(204);
  // Price is item type, id and amount: 100 of item 1002. Such a price uses the second pair of
  // labels, while a money price is shown in priceT.
  row.price = {ItemType::Material, 1002, 100};
  row.originalPrice = {ItemType::Material, 1002, 200};
  row.item = {{ItemType::Material, 1001, 50000}, {ItemType::Weapon, 1101, 1}};
  // 600 seconds ahead gives the "00:10:00" read below.
  StoreHandle::SetGift3EndTime(framework::Time::GetTimestampNow() + 600);
  lobby::GiftBagPanelRef* popup = OpenGift(StoreType::GoldGift, 204);
  EXPECT_FALSE(popup->priceT->gameObject()->activeSelf());
  EXPECT_TRUE(popup->priceT2->gameObject()->activeSelf());
  EXPECT_EQ(popup->priceT2->text(), "100");
  EXPECT_EQ(popup->oPriceT2->text(), "200");
  EXPECT_EQ(popup->timeT->text(), "00:10:00 until the offer ends");

  // Short of diamonds: the toast, nothing spent or granted, the popup stays.
  Give(1002, 99);
  // 99 held against a price of 100, one short.
  popup->logic->BuyClick();
  EXPECT_EQ(LastToast(), "Diamonds is not enough");
  EXPECT_EQ(Count(1002), 99);
  EXPECT_EQ(Count(1001), 0);
  EXPECT_TRUE(GiftOpen());

  // 99 + 1 = 100, exactly the price, which is enough and leaves 0.
  Give(1002, 1);
  popup->logic->BuyClick();
  Run(1);
  EXPECT_EQ(Count(1002), 0);
  EXPECT_EQ(Count(1001), 50000);
  const auto& weapons = data::BackpackHandle::GetItemsByType(ItemType::Weapon);
  ASSERT_EQ(weapons.size(), 1u) << "the equipment item is a real piece";
  EXPECT_EQ(weapons[0].id, 1101);
  EXPECT_NE(weapons[0].uuid, 0);
  EXPECT_EQ(Reward(), (std::vector<data::Table::Item>{{ItemType::Material, 1001, 50000}, {ItemType::Weapon, 1101, 1}}));
  // The purchase sets the end to 0, so the popup goes long before its 600 seconds are over.
  EXPECT_EQ(StoreHandle::GetGift3EndTime(), 0);
  EXPECT_FALSE(GiftOpen());
}

TEST_F(GiftPopupTest, AMoneyPurchaseGrantsOnlyOnSuccessEvenAfterThePopupWent) {
  // Five seconds is long enough for the refused attempt and short enough for Advance(6) below to
  // pass it.
  StoreHandle::SetGift4EndTime(framework::Time::GetTimestampNow() + 5);
  lobby::GiftBagPanelRef* popup = OpenGift(StoreType::BoxGift, 2003);
  EXPECT_EQ(popup->priceT->text(), "$9.99");
  EXPECT_EQ(popup->nameT->text(), "Value 50%+");

  // The platform's refusal: the toast, nothing granted, the offer still running.
  popup->logic->BuyClick();
  ASSERT_EQ(store_sdk_.purchases.size(), 1u);
  // The platform gets the row id as text and the price without its dollar sign.
  EXPECT_EQ(store_sdk_.purchases[0].id, "2003");
  EXPECT_EQ(store_sdk_.purchases[0].price, "9.99");
  EXPECT_TRUE(Blocked());
  // Of the answers used in these tests 1 is success; 0 here and 2 in the hero gift test both count
  // as refusals.
  store_sdk_.AnswerPurchase(0);
  Step(2);
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(LastToast(), "Payment failed");
  EXPECT_EQ(Count(2003), 0);
  EXPECT_TRUE(GiftOpen());

  // The offer ends while the purchase is on its way: the popup goes, the answer still grants once.
  popup->logic->BuyClick();
  // 6 seconds pass the 5 second end with the request still unanswered. The popup pointer is not
  // used from here on.
  Advance(6);
  Run(1);
  ASSERT_FALSE(GiftOpen());
  store_sdk_.AnswerPurchase(1);
  Step(2);
  // Exactly one pack: 3 of item 2003 and 5 of 2002, so the refused attempt added nothing.
  EXPECT_EQ(Count(2003), 3);
  EXPECT_EQ(Count(2002), 5);
  EXPECT_EQ(Reward().size(), 2u);
  EXPECT_TRUE(store_sdk_.purchases.empty());
}

TEST_F(GiftPopupTest, TheHeroGiftPreviewsRankFiveAndUnlocksTheHero) {
  ASSERT_FALSE(data::RoleHandle::GetUnlocked(5));
  lobby::HeroGiftPanelRef* popup = OpenHeroGift(lobby::StoreGrant::kHeroGift);
  EXPECT_EQ(popup->passiveLevelT->text(), "Lv.5");
  EXPECT_EQ(popup->priceT->text(), "$4.99");
  EXPECT_EQ(popup->timeT->text(), "") << "the hero gift has no countdown";
  EXPECT_EQ(popup->titleT->text(), "Hero gift");
  Run(1);
  ASSERT_NE(Active<lobby::HeroGiftPanelRef>(UIType::英雄礼包弹窗), nullptr);

  popup->logic->BuyClick();
  store_sdk_.AnswerPurchase(2);
  Step(2);
  EXPECT_FALSE(data::RoleHandle::GetUnlocked(5));
  EXPECT_EQ(LastToast(), "Payment failed");

  // The same popup is used again, so a refusal has to leave it able to buy.
  popup->logic->BuyClick();
  store_sdk_.AnswerPurchase(1);
  Run(1);
  EXPECT_TRUE(data::RoleHandle::GetUnlocked(5));
  EXPECT_EQ(StoreHandle::GetGift2Type(), 2);
  EXPECT_EQ(Active<lobby::HeroGiftPanelRef>(UIType::英雄礼包弹窗), nullptr);
  EXPECT_TRUE(Reward().empty()) << "the hero's icon flies instead";

  // An owned hero is not sold again.
  lobby::HeroGiftPanelRef* again = OpenHeroGift(lobby::StoreGrant::kHeroGift);
  EXPECT_FALSE(again->buyButton->interactable());
  // Called directly, past the disabled button, so the logic itself has to refuse an owned hero.
  again->logic->BuyClick();
  EXPECT_TRUE(store_sdk_.purchases.empty());
}

TEST_F(GiftPopupTest, AnOfferWithoutARunningEndClosesItsPopup) {
  // The timed hero gift never runs: its popup goes on its first frame, the titled
  // hero gift stays.
  lobby::HeroGiftPanelRef* timed = OpenHeroGift(131313);
  EXPECT_EQ(timed->titleT->text(), "Hero gift");
  Run(0.5);
  EXPECT_EQ(Active<lobby::HeroGiftPanelRef>(UIType::英雄礼包弹窗), nullptr);

  // The end is 2 seconds ahead. After Advance(2) it is reached but not passed and the popup stays;
  // one more second passes it.
  StoreHandle::SetGift3EndTime(framework::Time::GetTimestampNow() + 2);
  OpenGift(StoreType::GoldGift, 204);
  Advance(2);
  Run(0.5);
  EXPECT_TRUE(GiftOpen()) << "open for the offer's last second";
  Advance(1);
  Run(0.5);
  EXPECT_FALSE(GiftOpen());
}

}  // namespace lobbygift
