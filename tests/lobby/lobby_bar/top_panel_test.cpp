#include "lobby/lobby_bar/top_panel.h"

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
    bar->logic->ChangePage(c.from);
    if (c.onTop == UIType::角色详情界面) lobby::OpenPage<lobby::RoleInfoPanelRef>(c.onTop)->SetData(2);
    if (c.onTop == UIType::图鉴界面) lobby::OpenPage<lobby::IllustrationPanelRef>(c.onTop)->SetData();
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
  TopPanelRef* bar = OpenBar();
  EXPECT_EQ(OpenPages(), (std::set<int>{1}));
  for (int page : {0, 1, 3, 4, 2}) {
    SCOPED_TRACE(page);
    Tap(kBar + "DownPanels/PageBar/Page" + std::to_string(page));
    EXPECT_EQ(bar->logic->nowPage, page);
    EXPECT_EQ(OpenPages(), (std::set<int>{static_cast<int>(kPageTypes[page])}));
    for (int i = 0; i < TopPanelLogic::kPageCount; ++i) {
      ui::UIButton* button = bar->pageButtonList[i].Get();
      EXPECT_TRUE(button->interactable());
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
  TopPanelRef* bar = OpenBar(3);
  int32_t hero = data::RoleHandle::GetUseRole();
  ASSERT_TRUE(bar->roleIconI->sprite());
  EXPECT_EQ(bar->roleIconI->sprite()->name(), engine::Format("角色{0:00}", hero));
  Tap(kBar + "TopBar/Role");
  EXPECT_EQ(bar->logic->nowPage, 1);
  EXPECT_EQ(OpenPages(), (std::set<int>{25, 26}));
  auto* details = Active<lobby::RoleInfoPanelRef>(UIType::角色详情界面);
  EXPECT_EQ(details->logic->roleID, hero);
}

TEST_F(LobbyBarTest, AfterAnEndlessRunTheEndlessPageShowsAtOnceOverHome) {
  OpenBar(2, true);
  auto* endless = Active<lobby::EndlessPanelRef>(UIType::无尽界面);
  ASSERT_NE(endless, nullptr);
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
  data::NoviceGuide::Provider = [&guide] { return &guide; };
  framework::Time::Pause();  // the step is timed on unscaled time
  TopPanelRef* bar = OpenBar();
  EXPECT_TRUE(guide.targets.empty());
  Run(0.1);
  ASSERT_EQ(guide.targets.size(), 1u);
  EXPECT_EQ(guide.targets[0], bar->pageButtonList[1]->GetComponent<engine::RectTransform>());
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 201);

  // Not while another step runs, nor once stage 2 is done.
  bar->logic->SetData(2, false);
  Run(0.2);
  EXPECT_EQ(guide.targets.size(), 1u);
  data::RoleHandle::SetRunNovice(0);
  data::RoleHandle::SaveNovice(2);
  bar->logic->SetData(2, false);
  Run(0.2);
  EXPECT_EQ(guide.targets.size(), 1u);
  framework::Time::Continue();
  data::NoviceGuide::Provider = nullptr;
}

TEST_F(LobbyBarTest, OneBottomBarIsRaisedAndTheQualityMarksFollowTheBackpackSelection) {
  TopPanelRef* bar = OpenBar();
  auto y = [&](int i) { return bar->downPanelList[i]->transform()->localPosition().y; };
  EXPECT_EQ(y(0), TopPanelLogic::kBarUp);
  EXPECT_EQ(y(1), TopPanelLogic::kBarDown);
  bar->logic->ChangeShowPanel(1, true);
  Run(0.1);
  EXPECT_GT(y(1), TopPanelLogic::kBarDown);
  EXPECT_LT(y(1), TopPanelLogic::kBarUp);
  Run(0.15);
  EXPECT_EQ(y(0), TopPanelLogic::kBarDown);
  EXPECT_EQ(y(1), TopPanelLogic::kBarUp);
  // The close button lowers the tools when the backpack is not open.
  Tap(kBar + "DownPanels/SelectBar/Close");
  Run(0.25);
  EXPECT_EQ(y(0), TopPanelLogic::kBarUp);

  auto mark = [&](Quality q) { return bar->backpackSelectIconList.at(q)->sizeDelta(); };
  ASSERT_EQ(bar->backpackSelectIconList.size(), 5u);
  bar->logic->UpBackpackToggle(false);  // no backpack open: nothing changes
  EXPECT_EQ(mark(Quality::White), engine::Vector2(30, 30));
  bar->logic->ChangePage(3);
  auto* backpack = Active<lobby::BackPackPanelRef>(UIType::背包界面)->logic.Get();
  backpack->qualityNumDic = {{Quality::White, {}}, {Quality::Green, {7}}};
  bar->logic->UpBackpackToggle(false);
  EXPECT_EQ(mark(Quality::White), engine::Vector2(100, 100)) << "every piece of that quality is selected";
  EXPECT_EQ(mark(Quality::Green), engine::Vector2(30, 30));
  EXPECT_EQ(mark(Quality::Blue), engine::Vector2(30, 30)) << "no list for that quality";
  backpack->qualityNumDic[Quality::White] = {3};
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
  bar->logic->Start();
  bar->logic->Start();
  engine::Ref<TopPanelLogic> logic = bar->logic;
  bar->Dispose();
  EXPECT_FALSE(logic);
  EXPECT_TRUE(data::BackpackHandle::CoinChange.empty()) << "one subscription, removed with the bar";
}

}  // namespace lobbybar
