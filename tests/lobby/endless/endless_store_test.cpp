// The endless entry page and the endless shop over the built content: the entry's
// counters and countdown, the shop's cells, buying by place with every refusal, and
// a renewal rebuilding the cells while the shop is open.
#include "lobby/endless/endless_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "engine/ui/pointer_simulator.h"
#include "framework/time/time.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/lobby_page_world.h"
#include "ui/common/tool_controler.h"
#include "ui/common/universal_tip.h"
#include "ui/reward/get_reward_pop.h"

namespace lobbyendless {

using data::BackpackHandle;
using data::RoleHandle;
using data::Table::ItemType;
using framework::UIType;
using lobby::EndlessStoreItemRef;
using lobby::EndlessStoreRef;

// Fixture for the entry page and the shop. Offers gives direct access to the save's list, so a
// test can put known rows in place before OpenShop builds cells from them.
class EndlessStoreTest : public vesk_test::LobbyPageWorld {
 protected:
  static int64_t Count(int32_t id) { return BackpackHandle::GetItemCountByType(ItemType::Material, id); }
  static std::string LastToast() {
    if (ui::ToolControler::tipsList.empty() || !ui::ToolControler::tipsList.front()) return "";
    return ui::ToolControler::tipsList.front()->text->text();
  }
  // Returns the view looked up among the active pages after the opening time has run, so a shop
  // that did not stay open comes back as null.
  EndlessStoreRef* OpenShop() {
    auto* shop = lobby::OpenPage<EndlessStoreRef>(UIType::无尽商店界面);
    EXPECT_NE(shop, nullptr);
    if (!shop) return nullptr;
    shop->SetData();
    Run(0.4);
    return Active<EndlessStoreRef>(UIType::无尽商店界面);
  }
  // Skips inactive children and those without the cell component, so the result counts just the
  // offers on show, in their order.
  static std::vector<EndlessStoreItemRef*> Cells(EndlessStoreRef* shop) {
    std::vector<EndlessStoreItemRef*> out;
    for (int i = 0; i < shop->con->childCount(); ++i) {
      engine::GameObject* g = shop->con->GetChild(i)->gameObject();
      auto* cell = g->GetComponent<EndlessStoreItemRef>();
      if (cell && g->activeSelf()) out.push_back(cell);
    }
    return out;
  }
  // The save's offers, with the test's own rows put in place.
  std::vector<data::EndlessStoreItem>& Offers() { return save().roleInfo.endless.storeList; }
  // Builds an unsold offer without affixes. The price is always a material, named by priceId; -1
  // with a price of 0 makes the offer free.
  static data::EndlessStoreItem Offer(ItemType type, int32_t id, int64_t num, int32_t priceId, int64_t price) {
    data::EndlessStoreItem offer;
    offer.data = data::Table::EndlessShopDefine{};
    offer.data->item = {type, id, num};
    offer.data->price = {ItemType::Material, priceId, price};
    return offer;
  }
};

TEST_F(EndlessStoreTest, TheEntryShowsTheBestTimeTheSoulsAndTheRenewalCountdown) {
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, shown as 01:02:05.
  RoleHandle::SetEndlessTime(3725);
  BackpackHandle::AddItemByItem({ItemType::Material, 1003, 12500});
  BackpackHandle::AddItemByItem({ItemType::Material, 1004, 7});
  auto* entry = lobby::OpenPage<lobby::EndlessPanelRef>(UIType::无尽界面);
  ASSERT_NE(entry, nullptr);
  entry->SetData();
  Run(0.4);
  lobby::EndlessPanelRef* view = entry->viewRef.Get();
  EXPECT_EQ(view->timeT->text(), "01:02:05");
  EXPECT_EQ(view->cl1NumT->text(), ui::ToolControler::CurrencyConversion(12500, true, false));
  EXPECT_EQ(view->cl2NumT->text(), "7");
  int64_t next = 0;
  RoleHandle::GetEndlessNextRefreshTime(next);
  EXPECT_EQ(view->reTimeT->text(), "Refresh in:" + lobby::EndlessRenewalText(next));
  EXPECT_FALSE(view->cl1Info->activeSelf());

  // The soul's icon shows its bubble; the next touch anywhere hides it.
  engine::PointerSimulator::TapAt(engine::PointerSimulator::ScreenPointOf(view->cl1Info->transform()->parent()->Find("Icon")->gameObject()));
  Step(2);
  EXPECT_TRUE(view->cl1Info->activeSelf());
  // Touches a corner away from the icon, to show that hiding the bubble does not need a second tap
  // on it.
  engine::PointerSimulator::TapAt({5, 5});
  Step(2);
  EXPECT_FALSE(view->cl1Info->activeSelf());
}

TEST_F(EndlessStoreTest, EachOfferIsBoughtOnceWithItsPriceAndItsOwnAffixes) {
  // No renewal due while the test buys.
  RoleHandle::SetEndlessNextRefreshTime(framework::Time::GetTimestampNow() + 3600);
  // The four rows cover a plain purchase, gear with affixes, a type that cannot be granted and a
  // free offer. Places in this list match the cell indexes used below.
  Offers() = {Offer(ItemType::Material, 1006, 5, 1003, 30), Offer(ItemType::Weapon, 1101, 1, 1004, 50),
              Offer(ItemType::None, 1006, 5, 1003, 10), Offer(ItemType::Material, 1007, 2, -1, 0)};
  // A list of eight or fewer is drawn again when read: five more the test leaves alone.
  for (int i = 0; i < 5; ++i) Offers().push_back(Offer(ItemType::Material, 1001, 1, 1004, 999));
  Offers()[1].entries = {data::EntryBackPack{}};
  Offers()[1].entries[0].id = 7;
  BackpackHandle::AddItemByItem({ItemType::Material, 1003, 40});
  EndlessStoreRef* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  // The test keeps these pointers to its end, which works only because no renewal comes due and
  // rebuilds the cells.
  std::vector<EndlessStoreItemRef*> cells = Cells(shop);
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(cells[0]->priceT->text(), "30");
  EXPECT_FALSE(cells[0]->buy->activeSelf());
  EXPECT_FALSE(cells[0]->outlineI->gameObject()->activeSelf());
  EXPECT_TRUE(cells[1]->outlineI->gameObject()->activeSelf()) << "gear shows its outline";

  struct Case {
    const char* what;
    int cell;
    std::string toast;
    int64_t silver, gold;
    bool granted;
  };
  const std::size_t weapons = BackpackHandle::GetItemsByType(ItemType::Weapon).size();
  // The cases run in order on one bag. The first leaves 40 - 30 = 10 souls, which would just pay
  // the 10 asked for the item of type None, so that refusal is due to the item and not to the
  // money.
  const Case cases[] = {
      {"a material for 30 of 40 souls", 0, "", 10, 0, true},
      {"the same offer again", 0, "Sold out", 10, 0, false},
      {"gear without gold souls", 1, "", 10, 0, false},
      {"an item the shop cannot grant", 2, "", 10, 0, false},
      {"a free material", 3, "", 10, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ToolControler::tipsList.clear();
    int64_t before6 = Count(1006), before7 = Count(1007);
    cells[c.cell]->logic->BuyClick();
    Step(2);
    if (!c.toast.empty()) {
      EXPECT_EQ(LastToast(), c.toast);
    }
    EXPECT_EQ(Count(1003), c.silver);
    EXPECT_EQ(Count(1004), c.gold);
    EXPECT_EQ(Count(1006) - before6 + Count(1007) - before7 > 0, c.granted);
    // Cell 0 stays marked as bought when its second purchase is refused; the other cells are
    // marked only if something was granted.
    EXPECT_EQ(Offers()[static_cast<std::size_t>(c.cell)].isBuy, c.granted || c.cell == 0);
    auto* reward = Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗);
    EXPECT_EQ(reward != nullptr, c.granted);
    if (reward) reward->logic->CloseOnClick();
    Run(0.5);
  }
  EXPECT_TRUE(cells[0]->buy->activeSelf()) << "sold out";
  EXPECT_EQ(cells[0]->overT->text(), "Sold out");
  // The refused gear must not have reached the bag.
  EXPECT_EQ(BackpackHandle::GetItemsByType(ItemType::Weapon).size(), weapons);

  // With gold souls the gear comes with the offer's own affixes.
  BackpackHandle::AddItemByItem({ItemType::Material, 1004, 60});
  cells[1]->logic->BuyClick();
  Step(2);
  EXPECT_EQ(Count(1004), 10);
  const auto& gear = BackpackHandle::GetItemsByType(ItemType::Weapon);
  ASSERT_EQ(gear.size(), weapons + 1);
  EXPECT_EQ(gear.back().id, 1101);
  EXPECT_EQ(gear.back().entries, Offers()[1].entries);
  EXPECT_TRUE(Offers()[1].isBuy);
}

TEST_F(EndlessStoreTest, ARenewalWhileTheShopIsOpenRebuildsEveryCellInThatFrame) {
  EndlessStoreRef* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(Cells(shop).size(), 9u);
  const std::vector<EndlessStoreItemRef*> before = Cells(shop);
  // Refs turn false once their object is destroyed, which raw pointers cannot tell.
  std::vector<engine::Ref<EndlessStoreItemRef>> old(before.begin(), before.end());
  lobby::EndlessStoreItemLogic* first = old[0]->logic.Get();
  // The offer and its draw are copied now, because the cell they come from is gone after the
  // renewal.
  const data::EndlessStoreItem offer = first->data;
  const data::ListDraw draw = first->draw;
  int64_t next = 0;
  RoleHandle::GetEndlessNextRefreshTime(next);
  // Moves the clock 5 past the due time; the single step after it has to do the whole rebuild.
  Advance(next - framework::Time::GetTimestampNow() + 5);
  Step();
  std::vector<EndlessStoreItemRef*> now = Cells(shop);
  ASSERT_EQ(now.size(), 9u);
  for (const auto& cell : old) EXPECT_FALSE(cell) << "every old cell is gone";
  int64_t after = 0;
  RoleHandle::GetEndlessNextRefreshTime(after);
  // The next renewal is six hours after the previous due time, not after the moment the renewal
  // was noticed, so the 5 do not shift the schedule.
  EXPECT_EQ(after, next + 21600);
  EXPECT_EQ(shop->timeT->text(), lobby::EndlessRenewalText(after));
  // A cell still showing the earlier list no longer sells: its place holds another offer.
  BackpackHandle::AddItemByItem({ItemType::Material, 1003, 1000});
  BackpackHandle::AddItemByItem({ItemType::Material, 1004, 1000});
  // Puts the earlier offer and draw on a new cell at place 0. Both currencies are plentiful, so
  // the refusal can only come from the outdated draw, and the new offer at that place must stay
  // unsold.
  now[0]->logic->SetData(offer, 0, draw);
  now[0]->logic->BuyClick();
  EXPECT_EQ(Count(1003), 1000);
  EXPECT_EQ(Count(1004), 1000);
  EXPECT_FALSE(Offers()[0].isBuy);
}

}  // namespace lobbyendless
