/*
 * Plays the store page in the lobby: a test prepares the save, opens the page, taps a button or
 * calls a cell's logic, then reads the backpack, the toast, the reward popup and the widgets.
 * Adverts and purchases wait in the facade until the test answers them, so the blocked screen in
 * between can be checked. Code 1 is success; the codes 0 and 2 used here are failures. Tests that
 * change stored offers under an open page call UpBox, UpGift or SetData before they read the
 * widgets again.
 */
#include "lobby/store/store.h"

#include <gtest/gtest.h>

#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "engine/core/transform.h"
#include "engine/render/display.h"
#include "engine/ui/pointer_simulator.h"
#include "lobby/gift/gift_bag_panel.h"
#include "lobby/store/gift_item.h"
#include "lobby/store/yue_ka.h"
#include "tests/lobby/store/store_world.h"

namespace lobbystore {

using data::StoreHandle;
using data::Table::ItemType;
using data::Table::StoreType;
using framework::UIType;

const std::string kContent = "Canvas/Bottom/商城界面/Root/Scroll/Content/";

class StorePageTest : public vesk_test::StoreWorld {
 protected:
  // Dereferences the lookup unchecked, so the id must exist in the config. The reference is to the
  // shared row; copy it before changing anything.
  static const data::Table::StoreDefine& Row(int32_t id) { return *data::ConfigHandle::Config()->FindStoreByid(id); }
  // The weekly tasks: task 106 counts store chests.
  static int64_t ChestTaskProgress() {
    for (const auto& t : data::PassHandle::GetWeekTaskList()) {
      if (t.id == 106) return t.schedule;
    }
    // -1 tells a list without task 106 from a task that stands at 0.
    return -1;
  }
  // Replaces the week's list with four known tasks, as progress can be followed only while 106 is
  // among them.
  static void CountChests() {
    auto& week = data::PassHandle::GetWeekTaskList();
    week = {{101}, {102}, {103}, {106}};
  }
};

// The cases run in order on one page and one save: the fourth uses up chest 1's free opening,
// which is what makes the fifth fail.
TEST_F(StorePageTest, ChestOpeningsSpendTheirPriceOrFreeOpeningAndGrantTheDraw) {
  lobby::StoreRef* store = OpenStore();
  ASSERT_NE(store, nullptr);
  CountChests();
  StoreHandle::SetCloseAd(true);
  struct Case {
    const char* what;
    int32_t row;
    bool free;
    int64_t diamonds;    // held before
    bool opened;         // a draw was made and shown
    int64_t diamondsAfter;
  };
  // 149 falls one short of the blue chest's 150; the gold chest takes 450 of 500 and leaves 50.
  const Case cases[] = {
      {"blue chest, too few diamonds", 31, false, 149, false, 149},
      {"blue chest, enough", 31, false, 150, true, 0},
      {"gold chest, enough", 32, false, 500, true, 50},
      {"white chest, its free opening", 30, true, 0, true, 0},
      {"white chest, no free opening left", 30, true, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears diamonds left by an earlier draw, so the amount held is exactly the case's own.
    data::BackpackHandle::RemoveItemByType(ItemType::Material, 1002, Count(1002), 0);
    if (c.diamonds) Give(1002, c.diamonds);
    const size_t pieces = Pieces();
    const int64_t task = ChestTaskProgress();
    ui::ToolControler::tipsList.clear();
    // Calls the logic and not the button, so the refused openings are reached even where the
    // button would be disabled.
    store->logic->BoxBuy(c.free, Row(c.row));
    Step(2);
    const std::vector<data::Table::Item> shown = Reward();
    // Diamonds drawn from the chest itself count too; the price was taken first.
    int64_t drawnDiamonds = 0;
    // A blue chest paid with 150 that draws 20 diamonds must leave 0 + 20.
    for (const auto& item : shown) drawnDiamonds += item.id == 1002 ? item.num : 0;
    EXPECT_EQ(Count(1002), c.diamondsAfter + drawnDiamonds);
    EXPECT_EQ(!shown.empty(), c.opened);
    EXPECT_EQ(ChestTaskProgress(), task + (c.opened ? 1 : 0));
    size_t drawnPieces = 0;
    for (const auto& item : shown) drawnPieces += data::BackpackHandle::IsEquipmentType(item.type) ? 1 : 0;
    // Each drawn piece of equipment is expected to add an entry of its own to the backpack, with
    // no stacking.
    EXPECT_EQ(Pieces(), pieces + drawnPieces);
    if (c.row == 31 && !c.opened) {
      EXPECT_EQ(LastToast(), "Diamonds is not enough");
    }
    CloseReward();
  }
  EXPECT_EQ(StoreHandle::GetBox1FreeNum(), 0);
  EXPECT_FALSE(store->box1FreeButton->interactable());
  EXPECT_FALSE(store->box1RedPoint->activeSelf());
  EXPECT_TRUE(store->box2FreeButton->interactable()) << "chest 2 kept its free opening";
}

TEST_F(StorePageTest, AnEmptyDrawSpendsThePriceAndCountsNothing) {
  lobby::StoreRef* store = OpenStore();
  CountChests();
  // A chest whose item names no drop level draws nothing.
  data::Table::StoreDefine chest = Row(31);
  // Changes a copy, so row 31 in the shared config keeps its item and the other tests their chest.
  chest.item = {{ItemType::Material, 1001, 1}};
  Give(1002, 150);
  store->logic->BoxBuy(false, chest);
  Step(2);
  // The price is gone although nothing was drawn: payment comes before the draw and is not
  // returned.
  EXPECT_EQ(Count(1002), 0);
  EXPECT_TRUE(Reward().empty());
  EXPECT_EQ(ChestTaskProgress(), 0);
}

// Three passes over the free button: a failed advert, a watched one, and none at all once adverts
// are off. The first must keep the opening, or the second would have nothing to spend.
TEST_F(StorePageTest, AFreeChestPlaysAnAdvertUnlessAdvertsWereBoughtOff) {
  lobby::StoreRef* store = OpenStore();
  const std::string free1 = kContent + "Chests/Chest1/Free";
  ASSERT_TRUE(store->box1FreeButton->interactable());

  // A failed advert: the toast, the free opening kept.
  Tap(free1);
  ASSERT_EQ(store_sdk_.adverts.size(), 1u);
  EXPECT_EQ(store_sdk_.adverts[0].placement, "宝箱1");
  // The advert is still unanswered here, so the mask must be up; the answer takes it down.
  EXPECT_TRUE(Blocked());
  ASSERT_FALSE(store_sdk_.events.empty());
  EXPECT_EQ(store_sdk_.events.back().first, "Advertise");
  EXPECT_EQ(store_sdk_.events.back().second, (platform::EventLabel{{"Advertise", "免费宝箱1广告"}}));
  store_sdk_.AnswerAdvert(2);
  Step(2);
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(LastToast(), "The advert could not be played");
  EXPECT_EQ(StoreHandle::GetBox1FreeNum(), 1);
  EXPECT_EQ(Count(1002), 0);
  // Uploads are throttled in this world, so a count of 0 shows that the failure forced none.
  EXPECT_EQ(store_sdk_.uploads, 0);

  // A watched one: the chest, 10 diamonds and a forced upload.
  Tap(free1);
  store_sdk_.AnswerAdvert(1);
  Step(2);
  EXPECT_EQ(StoreHandle::GetBox1FreeNum(), 0);
  EXPECT_EQ(Reward().size(), 1u);
  EXPECT_EQ(Count(1002), 10);
  EXPECT_GT(store_sdk_.uploads, 0) << "a forced upload";
  EXPECT_FALSE(store->box1FreeButton->interactable());
  CloseReward();

  // Adverts bought off: chest 2 opens at once, with the upload and without diamonds.
  StoreHandle::SetCloseAd(true);
  // The page was drawn while adverts were on; UpBox redraws the chest buttons so that the advert
  // icon goes.
  store->logic->UpBox();
  const int uploads = store_sdk_.uploads;
  EXPECT_FALSE(store->box2FreeButton->transform()->Find("Label/Image")->gameObject()->activeSelf());
  Tap(kContent + "Chests/Chest2/Free");
  EXPECT_TRUE(store_sdk_.adverts.empty());
  EXPECT_EQ(StoreHandle::GetBox2FreeNum(), 0);
  EXPECT_EQ(Reward().size(), 2u);
  // The 10 come from chest 1's advert. Chest 2 may draw diamonds as well, so they are added: a
  // draw of 30 makes 40.
  EXPECT_EQ(Count(1002), 10 + [&] {
              int64_t n = 0;
              for (const auto& i : Reward()) n += i.id == 1002 ? i.num : 0;
              return n;
            }());
  EXPECT_GT(store_sdk_.uploads, uploads) << "a forced upload";
}

TEST_F(StorePageTest, AnAdvertAnsweredAfterThePageWentStillOpensTheChest) {
  lobby::TopPanelRef* bar = OpenBar(4);
  Tap(kContent + "Chests/Chest1/Free");
  ASSERT_EQ(store_sdk_.adverts.size(), 1u);
  // Leaving page 4 closes the store while the advert waits, so the answer has to do its work
  // without the page: spend the opening, grant the 10 diamonds and show the reward.
  bar->logic->ChangePage(2);
  Step(3);
  ASSERT_EQ(Active<lobby::StoreRef>(UIType::商城界面), nullptr);
  store_sdk_.AnswerAdvert(1);
  Step(2);
  EXPECT_EQ(StoreHandle::GetBox1FreeNum(), 0);
  EXPECT_EQ(Count(1002), 10);
  EXPECT_EQ(Reward().size(), 1u);
}

TEST_F(StorePageTest, AChestArmsTheBoxGiftOnlyAfterTheFirstDay) {
  lobby::StoreRef* store = OpenStore();
  StoreHandle::SetCloseAd(true);
  // Enough for every opening below: at most 40 at 150 each, 6000 in all.
  Give(1002, 100000);
  // A day has 86400 seconds: 86000 lies inside the first day, 86401 one second past it.
  save().baseInfo.firstTime = framework::Time::GetTimestampNow() - 86000;
  for (int i = 0; i < 20; ++i) store->logic->BoxBuy(false, Row(31));
  EXPECT_EQ(StoreHandle::GetGift4EndTime(), 0) << "a player of less than a day never sees it";
  save().baseInfo.firstTime = framework::Time::GetTimestampNow() - 86401;
  // Stops at the opening that arms the gift, so the clock read next is still that of the arming
  // and the end can be compared exactly: now + 14400, four hours.
  for (int i = 0; i < 20 && StoreHandle::GetGift4EndTime() == 0; ++i) store->logic->BoxBuy(false, Row(31));
  const int64_t now = framework::Time::GetTimestampNow();
  EXPECT_EQ(StoreHandle::GetGift4EndTime(), now + 14400);
  EXPECT_TRUE(StoreHandle::GetGift4Open());
  EXPECT_EQ(StoreHandle::GetGift4NextTime(), framework::Time::GetTimestampTomorrow());
}

TEST_F(StorePageTest, SignInDaysShowClaimedClaimableAndNotYet) {
  auto& signIn = save().roleInfo.signIn;
  data::RoleHandle::GetSignInItemList();
  // Two days claimed and a claim time one second in the past make day 3 the claimable one.
  signIn.signInNum = 2;
  signIn.signInNextTime = framework::Time::GetTimestampNow() - 1;
  lobby::StoreRef* store = OpenStore();
  // Checks the marks in order of weight: claimed, then claimable, then not yet. A cell showing
  // none of them gives '?', which fails the comparison. Days count from 1, the list from 0.
  auto state = [&](int day) {
    lobby::SignInItemRef* cell = store->signInList[day - 1].Get();
    if (cell->buy->activeSelf()) return 'c';
    if (cell->redPoint->activeSelf()) return 'r';
    return cell->cant->activeSelf() ? 'n' : '?';
  };
  auto states = [&] {
    std::string s;
    for (int d = 1; d <= 7; ++d) s += state(d);
    return s;
  };
  EXPECT_EQ(states(), "ccrnnnn");
  EXPECT_EQ(store->signInList[2]->nameT->text(), "Day 3");

  const data::Table::Item day3 = data::RoleHandle::GetSignInItemList()[2];
  const int64_t before = Count(day3.id);
  // Below the item frame, which opens the item's details.
  Tap(kContent + "SignIn/Day3/Hint");
  EXPECT_EQ(Count(day3.id), before + day3.num);
  EXPECT_EQ(Reward(), std::vector<data::Table::Item>{day3});
  EXPECT_EQ(states(), "cccnnnn") << "day 4 waits for the next midnight";
  EXPECT_EQ(store_sdk_.events.back().first, "ReceiveDailySign-inRewards");
  // A claim before the next claim time does nothing.
  store->signInList[3]->logic->BuyClick();
  EXPECT_EQ(data::RoleHandle::GetSignInNum(), 3);
  EXPECT_EQ(Count(day3.id), before + day3.num);
}

TEST_F(StorePageTest, TheFreeDailyGoodIsClaimedOnceUntilTheNextDraw) {
  data::RoleHandle::UnlockRole(1);  // the free good of hero 1's fragments can be drawn
  lobby::StoreRef* store = OpenStore();
  // Both passes share one save and one page, so the good sold in the first must be drawn anew for
  // the second.
  for (bool adsOff : {true, false}) {
    SCOPED_TRACE(adsOff ? "adverts off" : "by advert");
    StoreHandle::SetCloseAd(adsOff);
    save().storeInfo.dailyPack.refreshTime = 0;  // a fresh day's draw
    store->logic->SetData();
    lobby::StoreItemRef* cell = store->dayItemList[0].Get();
    ASSERT_EQ(cell->logic->data.data->type, StoreType::DailyPackFree);
    // Read again in each pass, since the first one has already added 3 fragments.
    const int64_t fragments = Count(101), diamonds = Count(1002);
    const int uploads = store_sdk_.uploads;
    EXPECT_TRUE(cell->freeButton->gameObject()->activeSelf());
    EXPECT_TRUE(cell->redPoint->activeSelf());
    Tap(kContent + "Daily/Good0/Free");
    // With adverts off the tap itself claims; otherwise nothing is granted until the advert is
    // answered, and watching it adds 10 diamonds.
    if (!adsOff) {
      ASSERT_EQ(store_sdk_.adverts.size(), 1u);
      EXPECT_EQ(store_sdk_.adverts[0].placement, "每日免费礼包");
      store_sdk_.AnswerAdvert(1);
      Step(2);
    }
    EXPECT_EQ(Count(101), fragments + 3);
    EXPECT_EQ(Count(1002), diamonds + (adsOff ? 0 : 10));
    EXPECT_GT(store_sdk_.uploads, uploads) << "a forced upload";
    EXPECT_TRUE(StoreHandle::GetDailyPack()[0].isBuy);
    // The cell keeps its free button, sold out: its dot goes, the mark shows.
    EXPECT_TRUE(cell->freeButton->gameObject()->activeSelf());
    EXPECT_FALSE(cell->freeButton->interactable());
    EXPECT_FALSE(cell->redPoint->activeSelf());
    EXPECT_TRUE(cell->buy->activeSelf());
    CloseReward();

    // A second claim is refused, however it is reached.
    cell->logic->BuyClick();
    Step(2);
    EXPECT_TRUE(store_sdk_.adverts.empty());
    EXPECT_EQ(Count(101), fragments + 3);
    EXPECT_TRUE(Reward().empty());
  }
}

TEST_F(StorePageTest, GoodsAreBoughtByTheirRowType) {
  data::RoleHandle::UnlockRole(1);
  lobby::StoreRef* store = OpenStore();
  // A paid daily good: its price, its first item, then sold out.
  lobby::StoreItemLogic* daily = store->dayItemList[1]->logic.Get();
  // A copy, so the price and items can still be compared after the purchase, whatever the cell
  // then holds.
  const data::Table::StoreDefine paid = *daily->data.data;
  ASSERT_EQ(paid.type, StoreType::DailyPack);
  // Exactly the price, so a count of 0 afterwards proves that the full sum was taken.
  Give(paid.price.id, paid.price.num);
  const data::Table::Item first = paid.item.front();
  const int64_t had = Count(first.id);
  daily->BuyClick();
  EXPECT_EQ(Count(paid.price.id), 0);
  EXPECT_EQ(Count(first.id), had + first.num);
  EXPECT_EQ(Reward(), std::vector<data::Table::Item>{first});
  EXPECT_TRUE(daily->Bought());
  CloseReward();
  // The price is handed out again so that the refusal cannot be for lack of money.
  Give(paid.price.id, paid.price.num);
  daily->BuyClick();
  EXPECT_EQ(Count(paid.price.id), paid.price.num) << "a bought good is not sold again";

  // A gold good: short, then paid, and it can be bought again.
  lobby::StoreItemLogic* gold = store->goldItemList[0]->logic.Get();
  EXPECT_EQ(gold->data.data->id, 50);
  EXPECT_EQ(store->goldItemList[0]->priceT->text(), "20");
  // Nothing held, so even a price of 20 is refused.
  data::BackpackHandle::RemoveItemByType(ItemType::Material, 1002, Count(1002), 0);
  const int64_t gold0 = Count(1001);
  gold->BuyClick();
  EXPECT_EQ(LastToast(), "Diamonds is not enough");
  EXPECT_EQ(Count(1001), gold0);
  // Pays for two purchases of 20. Both must go through, each adding 2000 gold, for the 4000
  // expected below.
  Give(1002, 40);
  gold->BuyClick();
  gold->BuyClick();
  EXPECT_EQ(Count(1001), gold0 + 4000);
  EXPECT_EQ(Count(1002), 0);
  CloseReward();

  // A diamond good for real money: the platform's refusal grants nothing.
  data::StoreItem diamonds;
  // Row 40 is wrapped by hand, so this purchase needs no cell on the page.
  diamonds.data = Row(40);
  lobby::StoreItemLogic::BuyClick(diamonds, -1, {});
  ASSERT_EQ(store_sdk_.purchases.size(), 1u);
  EXPECT_EQ(store_sdk_.purchases[0].id, "40");
  EXPECT_EQ(store_sdk_.purchases[0].price, "0.99");
  EXPECT_TRUE(Blocked());
  store_sdk_.AnswerPurchase(2);
  Step(2);
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(LastToast(), "Payment failed");
  EXPECT_EQ(Count(1002), 0);
  // The refused purchase has left the queue, so a new one must be started before there is anything
  // to answer.
  lobby::StoreItemLogic::BuyClick(diamonds, -1, {});
  store_sdk_.AnswerPurchase(1);
  Step(2);
  EXPECT_EQ(Count(1002), 60);
  EXPECT_EQ(Reward(), (std::vector<data::Table::Item>{{ItemType::Material, 1002, 60}}));
}

// A negative distance pages forward, a positive one back. The index stays within the cards shown,
// and a swipe of exactly 250 does not count.
TEST_F(StorePageTest, TheCarouselPagesBySwipesOfMoreThan250Units) {
  const int64_t now = framework::Time::GetTimestampNow();
  StoreHandle::SetFirstDeathRole(5);
  StoreHandle::SetGift1EndTime(now + 3600);
  lobby::StoreRef* store = OpenStore();
  lobby::StoreLogic* page = store->logic.Get();
  auto shownPoints = [&] {
    int n = 0;
    for (auto& p : store->giftPointList) n += p->gameObject()->activeSelf() ? 1 : 0;
    return n;
  };
  // Waits 0.2 seconds before reading, since the content slides to its card and would otherwise be
  // caught on the way.
  auto contentX = [&] {
    Run(0.2);
    return store->giftScrollRect->content()->localPosition().x;
  };
  // One card: no points, and a swipe keeps it in place.
  EXPECT_TRUE(store->giftPanel->activeSelf());
  EXPECT_EQ(page->openNum, 0);
  EXPECT_EQ(shownPoints(), 0);
  // Long enough to page, but with a single card there is nowhere to go.
  page->ItemScrollChanged(-400);
  EXPECT_EQ(page->nowIndex, 0);

  // Three cards (the gold and chest gifts run on their stored end).
  StoreHandle::SetGift3EndTime(now + 7200);
  StoreHandle::SetGift4EndTime(now + 14400);
  // The new end times do not reach the open carousel by themselves; UpGift counts the running
  // offers again.
  page->UpGift();
  EXPECT_EQ(page->openNum, 3);
  EXPECT_EQ(shownPoints(), 3);
  page->ChangeChapter(1);
  // Cards lie 1050 units apart, so index 1 rests at -1050 and index 2 at -2100. The point of the
  // shown card is disabled, the others can be tapped.
  EXPECT_FLOAT_EQ(contentX(), -1050);
  EXPECT_FALSE(store->giftPointList[1]->interactable());
  EXPECT_TRUE(store->giftPointList[0]->interactable());
  // From index 1, -251 moves on to 2, where -300 finds no further card; 250 back is too short and
  // 251 returns to 1.
  page->ItemScrollChanged(-251);
  EXPECT_EQ(page->nowIndex, 2);
  EXPECT_FLOAT_EQ(contentX(), -2100);
  page->ItemScrollChanged(-300);
  EXPECT_EQ(page->nowIndex, 2);
  page->ItemScrollChanged(250);
  EXPECT_EQ(page->nowIndex, 2);
  page->ItemScrollChanged(251);
  EXPECT_EQ(page->nowIndex, 1);

  // A real drag to the left pages on.
  const engine::Vector2 from = engine::PointerSimulator::ScreenPointOf(store->giftScrollRect->gameObject());
  // Sends real pointer events, 400 to the left in 8 steps, so the scroll view's own measuring of
  // the swipe is covered too. It starts from index 1.
  engine::PointerSimulator::Drag(from, {from.x - 400, from.y}, 8);
  Step(12);
  EXPECT_EQ(page->nowIndex, 2);
  EXPECT_FLOAT_EQ(contentX(), -2100);
}

TEST_F(StorePageTest, AGiftCardOpensItsOfferAndLeavesWhenTheOfferEnds) {
  const int64_t now = framework::Time::GetTimestampNow();
  // Set so that the tap below can be seen to clear it.
  StoreHandle::SetGift4Open(true);
  StoreHandle::SetGift4EndTime(now + 14400);
  lobby::StoreRef* store = OpenStore();
  lobby::GiftItemRef* card = store->giftList[2].Get();
  ASSERT_EQ(card->storeType, StoreType::BoxGift);
  ASSERT_TRUE(card->gameObject()->activeSelf());
  EXPECT_EQ(card->giftNameT->text(), "Chest gift");
  EXPECT_EQ(card->priceT->text(), "$9.99");
  EXPECT_EQ(card->originalPriceT->text(), "$19.99");
  EXPECT_EQ(card->numT->text(), "50%OFF");
  EXPECT_FALSE(card->priceI->gameObject()->activeSelf());
  // The 14400 seconds left read as four hours; the clock has not yet moved on by a whole second.
  EXPECT_EQ(card->timeLimitTimeT->text(), "Ends in:04:00:00");
  Tap(kContent + "GiftPanel/Cards/Content/Gift11");
  auto* popup = Active<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->logic->storeType, static_cast<int32_t>(StoreType::BoxGift));
  EXPECT_EQ(popup->logic->id, 2003);
  EXPECT_FALSE(StoreHandle::GetGift4Open()) << "the home page does not open it again by itself";
  Run(1);
  EXPECT_NE(Active<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗), nullptr) << "the popup runs to the offer's end";

  // The offer's end closes the popup and takes the card off the carousel.
  Advance(14401);
  Run(1);
  EXPECT_EQ(Active<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗), nullptr);
  EXPECT_FALSE(card->gameObject()->activeSelf());
  EXPECT_FALSE(store->giftPanel->activeSelf());
}

// Follows the card through its three buttons: buy, claim, claimed today.
TEST_F(StorePageTest, TheMonthlyCardIsBoughtForMoneyThenClaimedOnceADay) {
  lobby::StoreRef* store = OpenStore();
  EXPECT_FALSE(store->ykPanel->activeSelf()) << "the cards are not offered";
  ASSERT_FALSE(store->ykList.empty());
  lobby::YueKaRef* card = store->ykList[0].Get();
  // The cards' panel is hidden, so this card may not have been created yet; without its logic
  // SetData could not be called.
  if (!card->logic) card->OnCreate();
  card->logic->SetData(StoreType::YueKa1);
  EXPECT_TRUE(card->buyButton->activeSelf());
  EXPECT_EQ(card->priceT->text(), "$4.99");

  card->logic->OnBuyClick();
  // A refusal must leave the card unowned and purchasable, so that the second click starts a
  // purchase again.
  store_sdk_.AnswerPurchase(0);
  Step(2);
  EXPECT_FALSE(StoreHandle::GetHaveYK(StoreType::YueKa1));
  card->logic->OnBuyClick();
  ASSERT_EQ(store_sdk_.purchases.size(), 1u);
  EXPECT_EQ(store_sdk_.purchases[0].id, "2000001");
  store_sdk_.AnswerPurchase(1);
  Step(2);
  EXPECT_TRUE(StoreHandle::GetHaveYK(StoreType::YueKa1));
  // The purchase gives 30 days and grants no diamonds by itself; the 100 counted below come from
  // the first claim.
  EXPECT_EQ(StoreHandle::GetYueKaNum(StoreType::YueKa1), 30);
  EXPECT_TRUE(card->clickButton->activeSelf());

  card->logic->OnReClick();
  EXPECT_EQ(Count(1002), 100);
  EXPECT_FALSE(StoreHandle::GetCanRe(StoreType::YueKa1));
  EXPECT_TRUE(card->usedButton->activeSelf());
  CloseReward();
  card->logic->OnReClick();
  EXPECT_EQ(Count(1002), 100) << "once a day";
}

// The row follows the hero: 10401 for hero 4, 10301 for hero 3. With both stored, the first
// death's hero wins.
TEST_F(StorePageTest, TheFragmentGiftSellsTheFirstDeathHeroElseTheFirstEndlessOne) {
  StoreHandle::SetFirstEndlessRole(4);
  StoreHandle::SetGift1EndTime(framework::Time::GetTimestampNow() + 600);
  lobby::StoreRef* store = OpenStore();
  lobby::GiftItemRef* card = store->giftList[0].Get();
  ASSERT_EQ(card->storeType, StoreType::HeroFragmentGift);
  ASSERT_TRUE(card->logic->giftData.has_value());
  EXPECT_EQ(card->logic->giftData->id, 10401);
  StoreHandle::SetFirstDeathRole(3);
  // The card keeps its earlier row until UpGift chooses again.
  store->logic->UpGift();
  EXPECT_EQ(card->logic->giftData->id, 10301);
  // The frame its end passes, the card reports it and the carousel drops it.
  Advance(601);
  // One frame is enough here: the card checks its end each frame, and nobody calls UpGift.
  Step(1);
  EXPECT_FALSE(card->gameObject()->activeSelf());
}

// Drawn in software, with the three gift offers running (build/<preset>/store_page.png).
TEST_F(StorePageTest, ThePageIsDrawn) {
  const int64_t now = framework::Time::GetTimestampNow();
  data::RoleHandle::UnlockRole(1);
  StoreHandle::SetFirstDeathRole(5);
  StoreHandle::SetGift1EndTime(now + 3600);
  StoreHandle::SetGift3EndTime(now + 7200);
  StoreHandle::SetGift4EndTime(now + 14400);
  ASSERT_NE(OpenStore(), nullptr);
  engine::Display& display = engine::Display::Get();
  // Must be on before the frames below, as the None backend leaves no picture to save; it is put
  // back once the shot is taken.
  display.SetBackend(engine::RenderBackend::Software);
  Step(2);
  // Without the variable the picture goes to the test's own directory.
  const char* bin = std::getenv("VESK_BINARY_DIR");
  ASSERT_TRUE(display.SaveScreenshot((bin ? std::string(bin) : dir_.path()) + "/store_page.png"));
  const engine::Texture2D& frame = display.screen();
  display.SetBackend(engine::RenderBackend::None);
  // The first gift card (purple) under the title.
  const engine::Color card = frame.GetPixel(200, 1920 - 420);
  // Compares channels and not an exact colour, so small changes in shading do not break the test.
  EXPECT_GT(card.b, card.g);
}

}  // namespace lobbystore
