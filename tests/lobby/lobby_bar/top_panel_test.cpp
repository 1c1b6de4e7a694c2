/*
 * Tests the lobby's frame: switching between its five pages, the portrait, the raised bottom bar,
 * the currency counters, the tutorial step, undelivered orders and the red dots. The first fixture
 * opens the real bar in a lobby, fills it through SetData and acts through its logic or by
 * tapping. The second needs no bar, because the red-dot rules are static functions over tables and
 * saved progress, so it installs tiny tables and changes one quantity at a time. Waiting matters
 * in the first group, since button binding, animations and the tutorial step need frames to pass.
 */
#include "lobby/lobby_bar/top_panel.h"

// Tests fill table rows with designated initialisers naming only what they use.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <set>

#include "data/rules/backpack_handle.h"
#include "data/rules/novice_guide_hook.h"
#include "data/rules/role_handle.h"
#include "engine/core/transform.h"
#include "engine/text/format.h"
#include "lobby/backpack/back_pack_panel.h"
#include "lobby/codex/illustration_panel.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/home/main_panel.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/role/role_info_panel.h"
#include "lobby/role/role_panel.h"
#include "lobby/store/store.h"
#include "lobby/talent/talent_panel.h"
#include "data/rules/store_handle.h"
#include "data/rules/talent_handle.h"
#include "tests/data/rules/progress_world.h"
#include "tests/lobby/lobby_world.h"

namespace lobbybar {

using data::Table::Quality;
using framework::UIManager;
using framework::UIType;
using lobby::TopPanelLogic;
using lobby::TopPanelRef;

const std::string kBar = "Canvas/Middle/顶部界面/Root/";
// The page each page button opens.
const UIType kPageTypes[] = {UIType::天赋界面, UIType::角色界面, UIType::主页界面, UIType::背包界面, UIType::商城界面};

class LobbyBarTest : public vesk_test::LobbyWorld {
 protected:
  // Opens the bar and then picks the page, 2 being home. With isEndless set, SetData also puts the
  // endless page on top.
  TopPanelRef* OpenBar(int32_t page = 2, bool isEndless = false) {
    auto* view = UIManager::Open<TopPanelRef>(UIType::顶部界面);
    view->logic->OpenPlane(true, true);
    view->logic->SetData(page, isEndless);
    Step(2);  // Start binds the buttons
    return view;
  }
  // The lobby pages open now, by their page type.
  std::set<int> OpenPages() {
    std::set<int> open;
    for (UIType t : {UIType::天赋界面, UIType::角色界面, UIType::角色详情界面, UIType::主页界面, UIType::图鉴界面,
                     UIType::背包界面, UIType::商城界面}) {
      // Asked for by the common base class, so one call serves pages of different types.
      if (UIManager::GetActiveUI<framework::UIBehaviour>(t)) open.insert(static_cast<int>(t));
    }
    return open;
  }
};

TEST_F(LobbyBarTest, ChangePageClosesTheOldPagesAndRepeatsCloseOnlyThePageOnTop) {
  struct Case {
    int from;
    UIType onTop;  // opened over the page first; 顶部界面 for none
    int press;
    std::set<int> open;
  };
  const UIType none = UIType::顶部界面;
  // The open sets hold page type values: 7, 25, 1, 18 and 4 for buttons 0 to 4. The first five
  // rows change the page, the last five press the button of the page already open.
  const Case cases[] = {
      {2, none, 3, {18}},
      {2, UIType::图鉴界面, 0, {7}},
      {1, UIType::角色详情界面, 4, {4}},
      {4, none, 1, {25}},
      {3, none, 2, {1}},
      {0, none, 0, {7}},
      {4, none, 4, {4}},
      {3, none, 3, {18}},
      {1, UIType::角色详情界面, 1, {25}},
      {2, UIType::图鉴界面, 2, {1}},
  };
  TopPanelRef* bar = OpenBar();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.press);
    // Puts the bar on the starting page, since the cases share one bar and each begins where the
    // last one ended.
    bar->logic->ChangePage(c.from);
    if (c.onTop == UIType::角色详情界面) lobby::OpenPage<lobby::RoleInfoPanelRef>(c.onTop)->SetData(2);
    if (c.onTop == UIType::图鉴界面) lobby::OpenPage<lobby::IllustrationPanelRef>(c.onTop)->SetData();
    // Taken before the press, to tell a page that was kept from a new one of the same type.
    engine::Ref<framework::UIBehaviour> kept(UIManager::GetActiveUI<framework::UIBehaviour>(kPageTypes[c.from]));
    bar->logic->ChangePage(c.press);
    EXPECT_EQ(OpenPages(), c.open);
    EXPECT_EQ(bar->logic->nowPage, c.press);
    // A repeated page stays the same page: it is not opened again.
    if (c.from == c.press) {
      EXPECT_TRUE(kept && !kept->isDisposed);
    }
  }
  // Pages outside 0..4 change nothing.
  bar->logic->ChangePage(5);
  bar->logic->ChangePage(-1);
  EXPECT_EQ(bar->logic->nowPage, 2);
  EXPECT_EQ(OpenPages(), (std::set<int>{1}));
}

TEST_F(LobbyBarTest, AFreshBarOpensHomeAndTappingEachButtonSwitchesThePage) {
  data::RoleHandle::SaveNovice(2);  // past the lobby's tutorial, whose overlay holds the other buttons back
  TopPanelRef* bar = OpenBar();
  EXPECT_EQ(OpenPages(), (std::set<int>{1}));
  // The bar starts on 2 and 2 is tapped last, so each tap really changes the page.
  for (int page : {0, 1, 3, 4, 2}) {
    SCOPED_TRACE(page);
    Tap(kBar + "DownPanels/PageBar/Page" + std::to_string(page));
    EXPECT_EQ(bar->logic->nowPage, page);
    EXPECT_EQ(OpenPages(), (std::set<int>{static_cast<int>(kPageTypes[page])}));
    for (int i = 0; i < TopPanelLogic::kPageCount; ++i) {
      ui::UIButton* button = bar->pageButtonList[i].Get();
      EXPECT_TRUE(button->interactable());
      // Child 0 is the normal look and child 1 the selected one; exactly one of them shows on each
      // button.
      EXPECT_EQ(button->transform()->GetChild(0)->gameObject()->activeSelf(), i != page) << i;
      EXPECT_EQ(button->transform()->GetChild(1)->gameObject()->activeSelf(), i == page) << i;
      auto* rt = button->GetComponent<engine::RectTransform>();
      EXPECT_EQ(rt->sizeDelta(), engine::Vector2(216, 190)) << "the button takes its sprite's size";
    }
  }
  // The labels are translated by key.
  auto* label = bar->pageButtonList[3]->transform()->Find("Normal/Label")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(label->text(), "Backpack");
}

TEST_F(LobbyBarTest, ThePortraitShowsTheSelectedHeroAndOpensItsDetailsOnTheHeroesPage) {
  // Starts on the backpack so that the tap on the portrait also has to switch to the heroes page.
  TopPanelRef* bar = OpenBar(3);
  int32_t hero = data::RoleHandle::GetUseRole();
  ASSERT_TRUE(bar->roleIconI->sprite());
  // The hero number is padded to two digits: hero 2 gives 角色02.
  EXPECT_EQ(bar->roleIconI->sprite()->name(), engine::Format("角色{0:00}", hero));
  Tap(kBar + "TopBar/Role");
  EXPECT_EQ(bar->logic->nowPage, 1);
  // 25 is the heroes page and 26 the details opened on top of it.
  EXPECT_EQ(OpenPages(), (std::set<int>{25, 26}));
  auto* details = Active<lobby::RoleInfoPanelRef>(UIType::角色详情界面);
  EXPECT_EQ(details->logic->roleID, hero);
}

TEST_F(LobbyBarTest, AfterAnEndlessRunTheEndlessPageShowsAtOnceOverHome) {
  OpenBar(2, true);
  auto* endless = Active<lobby::EndlessPanelRef>(UIType::无尽界面);
  ASSERT_NE(endless, nullptr);
  // Home is opened as well, so closing the endless page uncovers it.
  EXPECT_NE(Active<lobby::MainPanelRef>(UIType::主页界面), nullptr);
  // Opened without its own animation, so its panel stands at full size at once;
  // it closes with the up-down animation.
  EXPECT_EQ(endless->root->transform()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(endless->animType, ui::UIBaseRef::AnimType::UpDown);
}

class RecordingGuide : public data::NoviceGuide {
 public:
  std::vector<engine::RectTransform*> targets;
  void Novice102Open(engine::RectTransform*) override {}
  void Novice103Open(engine::RectTransform*) override {}
  void Novice104Open(engine::RectTransform*) override {}
  void Novice201Open(engine::RectTransform* t) override { targets.push_back(t); }
  void Novice202Open(engine::RectTransform*) override {}
  void Novice203Open(engine::RectTransform*) override {}
  void Novice204Open(engine::RectTransform*) override {}
  void Novice205Open(engine::RectTransform*) override {}
  void Novice301Open(engine::RectTransform*) override {}
  void Novice302Open(engine::RectTransform*) override {}
  void Close() override {}
};

TEST_F(LobbyBarTest, TheHeroesTutorialStepPointsAtTheHeroesButtonATenthOfASecondAfterSetData) {
  RecordingGuide guide;
  // The provider is static, so the previous one is kept and put back at the end; the replacement
  // points at a local object.
  auto overlay = data::NoviceGuide::Provider;
  data::NoviceGuide::Provider = [&guide] { return &guide; };
  framework::Time::Pause();  // the step is timed on unscaled time
  TopPanelRef* bar = OpenBar();
  // The two frames run by OpenBar are shorter than the tenth of a second, so the step has not
  // fired yet.
  EXPECT_TRUE(guide.targets.empty());
  Run(0.1);
  ASSERT_EQ(guide.targets.size(), 1u);
  EXPECT_EQ(guide.targets[0], bar->pageButtonList[1]->GetComponent<engine::RectTransform>());
  // The step is now marked as running, and that mark is what stops the next SetData from showing
  // it again.
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 201);

  // Not while another step runs, nor once stage 2 is done.
  bar->logic->SetData(2, false);
  Run(0.2);
  EXPECT_EQ(guide.targets.size(), 1u);
  // Clears the running step, so the finished stage 2 is the one reason left for the step not to
  // show.
  data::RoleHandle::SetRunNovice(0);
  data::RoleHandle::SaveNovice(2);
  bar->logic->SetData(2, false);
  Run(0.2);
  EXPECT_EQ(guide.targets.size(), 1u);
  framework::Time::Continue();
  data::NoviceGuide::Provider = overlay;
}

TEST_F(LobbyBarTest, OneBottomBarIsRaisedAndTheQualityMarksFollowTheBackpackSelection) {
  data::RoleHandle::SaveNovice(2);  // past the lobby's tutorial, whose overlay holds the other buttons back
  TopPanelRef* bar = OpenBar();
  auto y = [&](int i) { return bar->downPanelList[i]->transform()->localPosition().y; };
  EXPECT_EQ(y(0), TopPanelLogic::kBarUp);
  EXPECT_EQ(y(1), TopPanelLogic::kBarDown);
  bar->logic->ChangeShowPanel(1, true);
  // 0.1 s is partway through the move and both bounds are strict; after 0.25 s in all the bars
  // have arrived.
  Run(0.1);
  EXPECT_GT(y(1), TopPanelLogic::kBarDown);
  EXPECT_LT(y(1), TopPanelLogic::kBarUp);
  Run(0.15);
  // Raising one bar lowers the other.
  EXPECT_EQ(y(0), TopPanelLogic::kBarDown);
  EXPECT_EQ(y(1), TopPanelLogic::kBarUp);
  // The close button lowers the tools when the backpack is not open.
  Tap(kBar + "DownPanels/SelectBar/Close");
  Run(0.25);
  EXPECT_EQ(y(0), TopPanelLogic::kBarUp);

  auto mark = [&](Quality q) { return bar->backpackSelectIconList.at(q)->sizeDelta(); };
  ASSERT_EQ(bar->backpackSelectIconList.size(), 5u);
  bar->logic->UpBackpackToggle(false);  // no backpack open: nothing changes
  // 30 is the small mark and 100 the large one that stands for a fully selected quality.
  EXPECT_EQ(mark(Quality::White), engine::Vector2(30, 30));
  bar->logic->ChangePage(3);
  auto* backpack = Active<lobby::BackPackPanelRef>(UIType::背包界面)->logic.Get();
  // Each list holds the pieces of a quality that are not selected: empty for White means all are,
  // and {7} for Green means one is left.
  backpack->qualityNumDic = {{Quality::White, {}}, {Quality::Green, {7}}};
  // False sets the sizes at once, so they are checked without running a frame.
  bar->logic->UpBackpackToggle(false);
  EXPECT_EQ(mark(Quality::White), engine::Vector2(100, 100)) << "every piece of that quality is selected";
  EXPECT_EQ(mark(Quality::Green), engine::Vector2(30, 30));
  EXPECT_EQ(mark(Quality::Blue), engine::Vector2(30, 30)) << "no list for that quality";
  backpack->qualityNumDic[Quality::White] = {3};
  // True animates the change: still above 30 after 0.05 s, settled after 0.15 s.
  bar->logic->UpBackpackToggle(true);
  Run(0.05);
  EXPECT_GT(mark(Quality::White).x, 30);
  Run(0.1);
  EXPECT_EQ(mark(Quality::White), engine::Vector2(30, 30));
}

TEST_F(LobbyBarTest, CountersFollowTheBackpackThroughOneSubscriptionUntilTheBarGoes) {
  TopPanelRef* bar = OpenBar();
  data::BackpackHandle::AddItemByItem({data::Table::ItemType::Material, 1002, 42});
  EXPECT_EQ(bar->diamondT->text(), "42");
  data::BackpackHandle::AddItemByItem({data::Table::ItemType::Material, 1001, 1234567});
  // The short form cuts and does not round: 1234567 gives 1234K, where rounding would give 1235K.
  EXPECT_EQ(bar->goldT->text(), "1234K") << "the short amount form";
  // Start is run twice more to show that it does not add another subscription; one left behind
  // would be called after the bar is gone.
  bar->logic->Start();
  bar->logic->Start();
  engine::Ref<TopPanelLogic> logic = bar->logic;
  bar->Dispose();
  // The reference turns null with the bar, since the logic does not outlive its view.
  EXPECT_FALSE(logic);
  EXPECT_TRUE(data::BackpackHandle::CoinChange.empty()) << "one subscription, removed with the bar";
}

TEST_F(LobbyBarTest, EveryOpeningAsksForUndeliveredOrdersAndGrantsEachOnce) {
  // Row 10201 of the built tables gives 30 of item 201 and 100 diamonds.
  const std::map<std::string, std::any> orders = {{"o-1", std::string("10201|receipt")}};
  TopPanelRef* bar = OpenBar();
  ASSERT_EQ(sdk_.orderRequests.size(), 1u);
  sdk_.AnswerOrders(orders);
  EXPECT_EQ(bar->diamondT->text(), "100") << "the fragment gift's whole pack, the counters following";
  EXPECT_EQ(data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 201), 30);
  bar->logic->SetData(2, false);  // the next opening, the same report
  // One request again: the first was answered and dropped, and this SetData asked anew.
  ASSERT_EQ(sdk_.orderRequests.size(), 1u);
  sdk_.AnswerOrders(orders);
  EXPECT_EQ(bar->diamondT->text(), "100");
  // An answer after the lobby is gone is left for the next opening.
  bar->logic->SetData(2, false);
  bar->Dispose();
  // A new order id, so the delivery record cannot be what stops it; nothing is granted because the
  // bar that asked is gone.
  sdk_.AnswerOrders({{"o-2", std::string("10201|receipt")}});
  EXPECT_EQ(data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 201), 30);
}

}  // namespace lobbybar

namespace lobbybar {

using data::Table::Item;
using data::Table::ItemType;

// The red-dot rules on tables made for them.
class RedPointTest : public vesk_test::ProgressWorld {
 protected:
  // Hero 2 has no price, hero 3 costs 10 of item 301, and hero 4 is priced in gold and diamonds.
  // Rank and talent rows are numbered by owner and level, so 201 is hero 2 at rank 1 and 202 the
  // same hero at rank 2.
  RedPointTest() {
    data::Table::Config config;
    config.Role = {{.id = 2},
                   {.id = 3, .price = {{ItemType::Material, 301, 10}}},
                   {.id = 4, .price = {{ItemType::Material, 1001, 100}, {ItemType::Material, 1002, 100}}}};
    config.RoleLevel = {{.id = 1, .levelID = 201, .levelUp = {ItemType::Material, 201, 5}},
                        {.id = 2, .levelID = 202, .levelUp = {ItemType::Material, 0, 0}}};
    config.Talent = {{.id = 1}, {.id = 2, .unlockConditions = {1}}};
    // Each talent has a single level, so learning it once reaches its maximum. Talent 2's row has
    // no cost.
    config.TalentInfo = {{.id = 101, .type = 1, .level = 1, .consume = {{ItemType::Material, 1001, 50}}},
                         {.id = 201, .type = 2, .level = 1}};
    UseTables(config);
  }
  static void Give(int32_t id, int64_t num) { data::BackpackHandle::AddItemByItem({ItemType::Material, id, num}); }
};

TEST_F(RedPointTest, HeroesDotLightsForFragmentsEnoughToUnlockOrToRankUp) {
  EXPECT_FALSE(TopPanelLogic::RoleRedPointLit());
  // Far more than the 100 that hero 4 asks of each, so a dark dot here is not for lack of money.
  Give(1001, 1'000'000);
  Give(1002, 1'000'000);
  EXPECT_FALSE(TopPanelLogic::RoleRedPointLit()) << "gold and diamond prices never light it";
  Give(301, 9);
  EXPECT_FALSE(TopPanelLogic::RoleRedPointLit());
  // 9 + 1 = 10, the full price of hero 3.
  Give(301, 1);
  EXPECT_TRUE(TopPanelLogic::RoleRedPointLit());
  data::RoleHandle::UnlockRole(3);  // owned now, and it has no rank row
  EXPECT_FALSE(TopPanelLogic::RoleRedPointLit());

  data::RoleHandle::UnlockRole(2);  // rank 1: row 201 asks 5 of item 201
  Give(201, 4);
  EXPECT_FALSE(TopPanelLogic::RoleRedPointLit());
  // 4 + 1 = 5, what rank row 201 asks.
  Give(201, 1);
  EXPECT_TRUE(TopPanelLogic::RoleRedPointLit());
  data::RoleHandle::LevelUp(2);  // rank 2: a row without a cost
  EXPECT_FALSE(TopPanelLogic::RoleRedPointLit());
}

TEST_F(RedPointTest, TalentsDotLightsForANextLevelThatCanBePaidAndNeverAtTheMaximum) {
  // Talent 2 waits for talent 1 at its maximum; talent 1 costs 50 gold.
  EXPECT_FALSE(TopPanelLogic::TalentRedPointLit());
  Give(1001, 50);
  EXPECT_TRUE(TopPanelLogic::TalentRedPointLit());
  // The maximum levels are worked out from the tables installed here before a talent is raised,
  // because talent 2's condition depends on talent 1 being at its maximum.
  data::TalentHandle::RefreshMaxLevels(save().talentInfo.talentList);
  data::TalentHandle::AddTalent(1);  // talent 1 at its maximum: talent 2, free, may be learned
  EXPECT_TRUE(TopPanelLogic::TalentRedPointLit()) << "a level without a cost";
  data::TalentHandle::AddTalent(2);
  EXPECT_FALSE(TopPanelLogic::TalentRedPointLit()) << "both at their maximum";
}

TEST_F(RedPointTest, StoreDotLightsForTheSpeedOfferAFreeGoodAChestOrASignIn) {
  auto quiet = [] {
    // Must come first: it performs the day's refresh, which would hand the free chests back if it
    // ran after they were used.
    data::StoreHandle::GetDailyPack();  // today's refresh: one free opening of each chest
    data::StoreHandle::SetBox1FreeNum();
    data::StoreHandle::SetBox2FreeNum();
    data::RoleHandle::SetSignInNum();
  };
  quiet();
  EXPECT_FALSE(TopPanelLogic::StoreRedPointLit());
  data::StoreHandle::SetYKShow(1);
  EXPECT_TRUE(TopPanelLogic::StoreRedPointLit()) << "the speed offer alone";
  data::StoreHandle::SetYKShow(0);
  // 86400 seconds is one day, which undoes what quiet() used up, so it is called again below.
  Advance(86400);  // a new day: free chests again, and a sign-in
  EXPECT_TRUE(TopPanelLogic::StoreRedPointLit());
  quiet();
  EXPECT_FALSE(TopPanelLogic::StoreRedPointLit());
}

}  // namespace lobbybar
