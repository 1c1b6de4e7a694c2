// The hero list and its cards, the purchase and rank-up popups.
#include "lobby/role/role_panel.h"

#include <gtest/gtest.h>

#include "data/tables/config_handle.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/pass/pass_panel.h"
#include "lobby/role/buy_hero_pop.h"
#include "lobby/role/main_panel_role_select.h"
#include "lobby/role/role_info_panel.h"
#include "lobby/role/role_rank_up_pop.h"
#include "tests/lobby/backpack/gear_world.h"

namespace {

using framework::UIType;
using lobby::MainPanelRoleSelectRef;
using lobby::RolePanelLogic;
using lobby::RolePanelRef;

constexpr int32_t kGold = 1001, kDiamond = 1002;

// The fixture finds cards by hero id, not by a fixed position. A purchase or a scroll can change
// which cells are laid out and where a hero stands in the list, so the tests fetch a card again
// after such a change instead of keeping the old pointer.
class RolePanelTest : public vesk_test::GearWorld {
 protected:
  // The hero list is the page that the bar shows for OpenBar(1), so it is looked up and not opened
  // separately. Null means that it did not become active.
  RolePanelLogic* Open() {
    OpenBar(1);
    auto* page = Active<RolePanelRef>(UIType::角色界面);
    return page ? page->logic.Get() : nullptr;
  }
  std::vector<int32_t> Ids(RolePanelLogic* page) {
    std::vector<int32_t> ids;
    for (const auto& r : page->list) ids.push_back(r.id);
    return ids;
  }
  // The card of that hero, scrolled into view.
  MainPanelRoleSelectRef* Card(RolePanelLogic* page, int32_t hero) {
    auto ids = Ids(page);
    auto at = std::find(ids.begin(), ids.end(), hero);
    // A hero missing from the list gives null and leaves the scroll position alone.
    if (at == ids.end()) return nullptr;
    auto* list = page->viewRef->infiniteScrollRectUI.Get();
    // MoveTo takes the position in the list, not the hero id. The two differ once ownership
    // reorders the heroes: with hero 6 owned the ids run 1, 2, 6, 3, so hero 3 is at position 3
    // and no longer at 2.
    list->MoveTo(static_cast<int32_t>(at - ids.begin()));
    Step(2);
    return Shown(page, hero);
  }
  // The card of that hero when it is laid out now.
  MainPanelRoleSelectRef* Shown(RolePanelLogic* page, int32_t hero) {
    for (auto& [index, cell] : page->viewRef->infiniteScrollRectUI->infiniteScroll->visibleObjs) {
      auto* card = cell.gameObject->GetComponent<MainPanelRoleSelectRef>();
      if (card && card->id == hero) return card;
    }
    return nullptr;
  }
  // A control counts as on when its whole parent chain is active, so a button inside a hidden
  // group is off even if its own flag is set. A null reference counts as off. The branch is chosen
  // at compile time because a GameObject is asked directly and a component through its
  // gameObject().
  template <class T>
  static bool On(const engine::Ref<T>& c) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      return c && c->activeInHierarchy();
    } else {
      return c && c->gameObject()->activeInHierarchy();
    }
  }
  // The row is returned by reference into the loaded configuration, so a test can change a hero's
  // price in place. An unknown id throws, as there is no row to refer to.
  static data::Table::RoleDefine& RoleRow(int32_t id) {
    for (auto& r : data::ConfigHandle::Config()->Role) {
      if (r.id == id) return r;
    }
    throw std::runtime_error("no hero");
  }
};

TEST_F(RolePanelTest, OwnedHeroesComeFirstAndAFreeHeroIsOwnedOnceItsCardShows) {
  ASSERT_FALSE(data::RoleHandle::GetUnlocked(1));
  RolePanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Ids(page), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(data::RoleHandle::GetUnlocked(1)) << "the free heroes' cards were filled";
  EXPECT_TRUE(data::RoleHandle::GetUnlocked(2));
  // Owned heroes form the first group and the others follow, with both groups in id order here.
  // Unlocking hero 6 thus puts it behind 1 and 2 and ahead of 3, and the list takes the new order
  // when Up runs.
  data::RoleHandle::UnlockRole(6);
  page->Up();
  EXPECT_EQ(Ids(page), (std::vector<int32_t>{1, 2, 6, 3, 4, 5, 7, 8}));
  MainPanelRoleSelectRef* card = Shown(page, 1);
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->roleObj, nullptr) << "the preview model stands under the card's camera";
  // The preview works as a chain: the model hangs under the card's camera on the camera's layer,
  // the camera draws into a texture, and roleIcon displays that same texture.
  EXPECT_EQ(card->roleObj->transform()->parent(), card->roleCamera->transform());
  EXPECT_EQ(card->roleObj->transform()->localPosition(), engine::Vector3(0, -50, 3));
  EXPECT_EQ(card->roleObj->layer(), card->roleCamera->gameObject()->layer());
  EXPECT_EQ(card->roleCamera->targetTexture(), card->roleIcon->texture());
  EXPECT_EQ(card->renderTexture->width(), 512);
}

TEST_F(RolePanelTest, ACardShowsWhatTheHerosStateAllows) {
  // Hero 5 costs 30 of item 501, so 40 makes its fragment price affordable. No gold is given yet,
  // which is why the first price of hero 3 is red.
  Give(501, 40);
  RolePanelLogic* page = Open();
  struct Case {
    int32_t hero;
    bool inUse, use, levelUp, gold, diamond, fragment, pass, mask;
    int32_t stars;
  };
  data::RoleHandle::UnlockRole(8);
  // An unlocked hero starts at rank 1, so nine rank-ups bring hero 8 to rank 10. That gives ten
  // stars and no rank-up button.
  for (int i = 1; i < 10; ++i) data::RoleHandle::LevelUp(8);  // its last rank
  page->Up();
  // Heroes 1, 2 and 8 are owned, and the rest are masked, without stars and with the info button
  // disabled. Among those, 3 sells for gold, 4 for diamonds, 5 for fragments, 6 for diamonds or
  // fragments, and 7 comes with the pass.
  const Case cases[] = {
      {1, true, false, true, false, false, false, false, false, 1},
      {2, false, true, true, false, false, false, false, false, 1},
      {8, false, true, false, false, false, false, false, false, 10},
      {3, false, false, false, true, false, false, false, true, 0},
      {4, false, false, false, false, true, false, false, true, 0},
      {5, false, false, false, false, false, true, false, true, 0},
      {6, false, false, false, false, true, true, false, true, 0},
      {7, false, false, false, false, false, false, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hero);
    MainPanelRoleSelectRef* card = Card(page, c.hero);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(On(card->inUseButton), c.inUse);
    EXPECT_EQ(On(card->useButton), c.use);
    EXPECT_EQ(On(card->levelUpButton), c.levelUp);
    EXPECT_EQ(On(card->goldBuyButton), c.gold);
    EXPECT_EQ(On(card->dimBuyButton), c.diamond);
    EXPECT_EQ(On(card->fragmentBuyButton), c.fragment);
    EXPECT_EQ(On(card->passButton), c.pass);
    EXPECT_FALSE(On(card->buyButton));
    EXPECT_EQ(On(card->mask), c.mask);
    EXPECT_EQ(card->infoButton->interactable(), !c.mask);
    int stars = 0;
    for (const auto& s : card->starList) stars += s->activeSelf() ? 1 : 0;
    EXPECT_EQ(stars, c.stars);
    EXPECT_EQ(card->arrRankList[0]->sprite()->name(), "评分" + std::to_string(c.hero == 8 ? 3 : 1));
    if (c.mask) {
      EXPECT_EQ(card->passiveLevelT->text(), "Lv.1");
    }
  }
  // Prices: gold and diamonds show the price, fragments and the rank-up owned/needed.
  EXPECT_EQ(Card(page, 3)->goldPriceT->text(), "<color=red>5000</color>");
  // The gold now equals the price exactly, which counts as enough. The label turns green after Up,
  // which fills the cards again.
  Give(kGold, 5000);
  page->Up();
  EXPECT_EQ(Card(page, 3)->goldPriceT->text(), "<color=green>5000</color>");
  MainPanelRoleSelectRef* five = Card(page, 5);
  EXPECT_EQ(five->fragmentPriceT->text(), "<color=green>40</color>/30");
  EXPECT_TRUE(On(five->fragmentRedPoint));
  MainPanelRoleSelectRef* one = Card(page, 1);
  EXPECT_EQ(one->upT->text(), "<color=red>0</color>/5");
  EXPECT_FALSE(On(one->redPoint));
  EXPECT_EQ(one->passiveLevelT->text(), "Lv.1");
  EXPECT_EQ(one->roleNameT->text(), Tr("剑士"));
}

TEST_F(RolePanelTest, BuyingWithGoldSpendsOnlyThatPriceAndScrollsToTheHero) {
  RolePanelLogic* page = Open();
  MainPanelRoleSelectRef* card = Card(page, 3);
  // One coin short of 5000, the purchase returns false, names the missing currency in a tip and
  // leaves both the gold and the hero as they were.
  Give(kGold, 4999);
  EXPECT_FALSE(card->GoldBuyClick());
  EXPECT_EQ(LastTip(), Tr("金币") + Tr("不足"));
  EXPECT_EQ(Count(kGold), 4999);
  EXPECT_FALSE(data::RoleHandle::GetUnlocked(3));

  Give(kGold, 1);
  page->viewRef->infiniteScrollRectUI->MoveTo(7);  // away from the hero
  Step(2);
  // After the scroll the card may or may not still be laid out. Card scrolls back to it when Shown
  // finds nothing.
  card = Shown(page, 3);
  if (!card) card = Card(page, 3);
  card->goldBuyButton->onClick.Invoke();
  Step(2);
  EXPECT_EQ(Count(kGold), 0);
  ASSERT_TRUE(data::RoleHandle::GetRoleInfo(3));
  EXPECT_EQ(data::RoleHandle::GetRoleInfo(3)->rank, 1);
  EXPECT_EQ(Ids(page)[2], 3) << "among the owned heroes now";
  MainPanelRoleSelectRef* bought = Shown(page, 3);
  ASSERT_NE(bought, nullptr) << "the list scrolled to its card";
  // The value -1 means that no card is waiting to play its appearance. The bought hero's card has
  // used up the request, so the card of hero 1 stays idle and a later Up does not replay it.
  EXPECT_EQ(page->animID, -1);
  EXPECT_TRUE(bought->animator->GetCurrentAnimatorStateInfo(0).IsName("Show")) << "its card appears";
  EXPECT_TRUE(Shown(page, 1)->animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  Run(0.6);
  page->Up();  // a plain refresh plays nothing again
  Step(2);
  EXPECT_TRUE(Shown(page, 3)->animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  // A hero priced in fragments and diamonds: the diamonds buy it alone.
  Give(kDiamond, 100);
  // Five fragments are given as a witness: paying with diamonds must leave this other currency at
  // 5.
  Give(601, 5);
  EXPECT_TRUE(Card(page, 6)->DiamondBuyClick());
  EXPECT_EQ(Count(kDiamond), 0);
  EXPECT_EQ(Count(601), 5);
}

TEST_F(RolePanelTest, FragmentsAreAllCheckedBeforeAnyIsSpentAndTheHeroUnlocksOnce) {
  // Hero 8 now has two fragment prices. With 60 of 801 the first can be paid and with 9 of 101 the
  // second cannot, so code that paid entry by entry would lose 50 before it noticed. One more of
  // 101 lets both be paid, leaving 10 and 0.
  RoleRow(8).price = {{data::Table::ItemType::Material, 801, 50}, {data::Table::ItemType::Material, 101, 10}};
  Give(801, 60);
  Give(101, 9);
  RolePanelLogic* page = Open();
  MainPanelRoleSelectRef* card = Card(page, 8);
  card->FragmentBuyClick();
  EXPECT_EQ(LastTip(), Tr("剑士碎片") + Tr("不足"));
  EXPECT_EQ(Count(801), 60) << "nothing spent while one entry is short";
  EXPECT_FALSE(data::RoleHandle::GetUnlocked(8));
  Give(101, 1);
  card->FragmentBuyClick();
  EXPECT_EQ(Count(801), 10);
  EXPECT_EQ(Count(101), 0);
  EXPECT_TRUE(data::RoleHandle::GetUnlocked(8));
  // The card is fetched again because unlocking moves hero 8 from the end of the list to the owned
  // group.
  card = Card(page, 8);
  card->FragmentBuyClick();  // owned now: nothing more is taken
  EXPECT_EQ(Count(801), 10);
}

TEST_F(RolePanelTest, RankingUpSpendsTheCostAndShowsTheOldAndNewRows) {
  RolePanelLogic* page = Open();
  MainPanelRoleSelectRef* card = Card(page, 1);
  card->LevelUpClick();
  EXPECT_EQ(LastTip(), Tr("剑士碎片") + Tr("不足"));
  EXPECT_EQ(data::RoleHandle::GetRoleInfo(1)->rank, 1);
  EXPECT_EQ(Active<lobby::RoleRankUpPopRef>(UIType::英雄进阶弹窗), nullptr);

  // The first rank-up costs 5 of item 101, so 7 leaves 2. Without them, the click above gave a tip
  // and opened no popup.
  Give(101, 7);
  card->levelUpButton->onClick.Invoke();
  EXPECT_EQ(data::RoleHandle::GetRoleInfo(1)->rank, 2);
  EXPECT_EQ(Count(101), 2);
  auto* pop = Active<lobby::RoleRankUpPopRef>(UIType::英雄进阶弹窗);
  ASSERT_NE(pop, nullptr);
  Step(2);
  int stars = 0;
  for (const auto& s : pop->starList) stars += s->activeSelf() ? 1 : 0;
  EXPECT_EQ(stars, 2);
  EXPECT_EQ(pop->starList[1]->transform()->localScale().x, 0) << "the new star pops after half a second";
  EXPECT_FALSE(pop->button->gameObject()->activeSelf());
  for (const auto& row : pop->arrCanvasGroupList) EXPECT_FALSE(row->gameObject()->activeSelf()) << "no grade changed";
  // The new star starts at scale 0. About 0.6 seconds in it has passed scale 1, and by 1.1 seconds
  // it has settled at 1 and the button has appeared.
  Run(0.6);
  const float popScale = pop->starList[1]->transform()->localScale().x;
  EXPECT_GT(popScale, 1);
  Run(0.5);
  EXPECT_NEAR(pop->starList[1]->transform()->localScale().x, 1, 1e-4);
  EXPECT_TRUE(pop->button->gameObject()->activeSelf()) << "after a second";
  EXPECT_EQ(Card(page, 1)->passiveLevelT->text(), "Lv.2");
}

TEST_F(RolePanelTest, TheRankUpPopupShowsOnlyTheGradesThatChanged) {
  OpenBar(1);
  const auto& config = *data::ConfigHandle::Config();
  const auto* from = config.FindRoleLevelBylevelID(103);
  const auto* to = config.FindRoleLevelBylevelID(104);  // attack and hp 1 -> 2
  auto* pop = lobby::OpenPage<lobby::RoleRankUpPopRef>(UIType::英雄进阶弹窗);
  // The two level rows are passed in directly, so the popup can be checked without spending
  // anything or changing a hero's rank. It compares their grades and hides the rows where these
  // are equal.
  pop->SetData(1, *from, *to);
  Step(2);
  auto* view = pop->viewRef.Get();
  const std::vector<bool> shown = {true, true, false, false};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(view->arrCanvasGroupList[k]->gameObject()->activeSelf(), shown[k]) << k;
  // Entry 0 shows the old grade and entry 1 the new one. Colours are looked up at the grade minus
  // one, so grade 1 takes colour 0 and grade 2 takes colour 1.
  EXPECT_EQ(view->arrRankList[0]->sprite()->name(), "评分1");
  EXPECT_EQ(view->arrRankList[1]->sprite()->name(), "评分2");
  EXPECT_EQ(view->arrIconList[0]->color(), view->arrIconColorList[0]);
  EXPECT_EQ(view->arrIconList[1]->color(), view->arrIconColorList[1]);
  // A grade the colour list has no entry for is logged, not read past the list.
  data::Table::RoleLevelDefine odd = *to;
  // The grade is changed in a copy, which leaves the configuration row as it was.
  odd.atkGrade = 9;
  pop->SetData(1, *from, odd);
  EXPECT_TRUE(log_.Contains("no arrow colour for the grade 9"));
}

TEST_F(RolePanelTest, ThePurchasePopupClosesOnlyWhenThePurchaseHappened) {
  OpenBar(1);
  auto* pop = lobby::OpenPage<lobby::BuyHeroPopRef>(UIType::购买英雄弹窗);
  bool answer = false;
  int calls = 0;
  // The callback captures answer and calls by reference, so the test can change the reply while
  // the popup stays open. The price has no diamond entry, which hides that button and makes
  // DimClick ask nothing: calls remains 1. The popup does not judge the price itself, since it
  // asks the callback even with 0 of 500 gold and closes on its true.
  pop->SetData({{data::Table::ItemType::Material, kGold, 500}}, [&] { ++calls; return answer; }, nullptr);
  Step(2);
  EXPECT_TRUE(pop->viewRef->goldButton->gameObject()->activeSelf());
  EXPECT_FALSE(pop->viewRef->dimButton->gameObject()->activeSelf());
  EXPECT_EQ(pop->viewRef->goldT->text(), "<color=red>0</color>/500");
  pop->GoldClick();
  pop->DimClick();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(pop->closing());
  answer = true;
  pop->GoldClick();
  EXPECT_TRUE(pop->closing());
}

TEST_F(RolePanelTest, SelectingDetailsAndThePassGoWhereTheCardSays) {
  RolePanelLogic* page = Open();
  Card(page, 2)->useButton->onClick.Invoke();
  Step(2);
  EXPECT_EQ(data::RoleHandle::GetUseRole(), 2);
  EXPECT_TRUE(On(Card(page, 2)->inUseButton));
  auto* bar = Active<lobby::TopPanelRef>(UIType::顶部界面);
  EXPECT_EQ(bar->roleIconI->sprite()->name(), "角色02");

  // The info button of a locked hero is disabled, so the handler is called directly to show that
  // it refuses as well.
  Card(page, 3)->InfoClick();  // not owned: nothing
  EXPECT_EQ(Active<lobby::RoleInfoPanelRef>(UIType::角色详情界面), nullptr);
  Card(page, 1)->InfoClick();
  ASSERT_NE(Active<lobby::RoleInfoPanelRef>(UIType::角色详情界面), nullptr);
  EXPECT_EQ(Active<lobby::RoleInfoPanelRef>(UIType::角色详情界面)->logic->roleID, 1);

  // The pass opens by moving the bar to page 2, so the bar's own page number has to change along
  // with the panel.
  Card(page, 7)->PassClick();
  EXPECT_EQ(bar->logic->nowPage, 2);
  EXPECT_NE(Active<lobby::PassPanelRef>(UIType::通行证界面), nullptr);
}

}  // namespace
