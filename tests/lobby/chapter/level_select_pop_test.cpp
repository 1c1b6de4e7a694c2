// The chapter selection over the built content: paging by swipe, the level rows by
// lock and pass, the daily sweeps by count and advert setting with their regrouped
// rewards.
#include "lobby/chapter/level_select_pop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "engine/ui/pointer_simulator.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/lobby_page_world.h"
#include "ui/common/tool_controler.h"
#include "ui/common/universal_tip.h"
#include "ui/reward/get_reward_pop.h"

namespace lobbychapter {

using data::BackpackHandle;
using data::RoleHandle;
using data::Table::Item;
using data::Table::ItemType;
using framework::UIType;
using lobby::ChapterItem;
using lobby::LevelSelectPopLogic;

// Keeps each advert's answer for the test to give.
class AdvertSdk : public vesk_test::LobbySdk {
 public:
  std::vector<std::string> ads;
  std::vector<platform::ResultCallback> answers;
  // The answer is stored, not given, so a sweep stays pending until the test calls answers[0] with
  // a result; the third callback is ignored.
  void OpenAd(const std::string& placement, platform::ResultCallback cb, std::function<void()>) override {
    ads.push_back(placement);
    answers.push_back(std::move(cb));
  }
};

// Fixture for the chapter popup on the lobby page world. Each test sets the player's levels and
// counts first and calls Open afterwards, since the popup's texts are compared right after it has
// been filled.
class LevelSelectTest : public vesk_test::LobbyPageWorld {
 protected:
  void SetUp() override {
    LobbyPageWorld::SetUp();
    // Installed once the base fixture is up, so that adverts opened from here on reach ads_ and
    // wait there for the test's answer.
    platform::SdkFuc::Instance = &ads_;
  }
  // Fills the page by SetData and lets 0.4 seconds run before handing it out, so the checks see
  // the popup after its opening. Returns null after a recorded failure, hence the ASSERT_NE at the
  // callers.
  LevelSelectPopLogic* Open() {
    auto* pop = lobby::OpenPage<lobby::LevelSelectPopRef>(UIType::章节选择弹窗);
    EXPECT_NE(pop, nullptr);
    if (!pop) return nullptr;
    pop->SetData();
    Run(0.4);
    return pop;
  }
  // Marks each level as both unlocked and passed. The two are separate records: a level given only
  // to AddLockLevel counts as unlocked but not passed, as 103 does in the row test.
  static void Pass(std::initializer_list<int32_t> levels) {
    for (int32_t id : levels) {
      RoleHandle::AddLockLevel(id);
      RoleHandle::AddPassLevel(id);
    }
  }
  static float PagesX(LevelSelectPopLogic* pop) { return pop->viewRef->itemLayoutGroup->transform()->localPosition().x; }
  // Reads the front entry of the tip list, or gives an empty string when the list is empty or its
  // front reference no longer holds an object.
  static std::string LastToast() {
    if (ui::ToolControler::tipsList.empty() || !ui::ToolControler::tipsList.front()) return "";
    return ui::ToolControler::tipsList.front()->text->text();
  }
  // Children are reached by position: the second child of sweepItem holds the parts, of which
  // index 2 is the sweep button and index 3 is what shows while sweeping is not open. Reordering
  // them in the built page breaks these tests.
  static engine::GameObject* SweepPart(ChapterItem* page, int i) {
    return page->sweepItem->transform()->GetChild(1)->GetChild(i)->gameObject();
  }
  static int64_t Count(int32_t id) { return BackpackHandle::GetItemCountByType(ItemType::Material, id); }
  // Does nothing to the popup when none is active, but time runs on in both cases, so it can be
  // called after refused sweeps too.
  void CloseReward() {
    if (auto* reward = Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗)) reward->logic->CloseOnClick();
    Run(0.5);
  }
  AdvertSdk ads_;
};

TEST_F(LevelSelectTest, SwipesTurnThePageOnlyPast250UnitsAndStopAtBothEnds) {
  LevelSelectPopLogic* pop = Open();
  ASSERT_NE(pop, nullptr);
  struct Case {
    int32_t from;
    float move;
    int32_t to;
  };
  // A move of exactly 250 stays and 251 turns, to either side. At the ends a long swipe changes
  // nothing: 400 on page 0 stays at 0, and -400 on page 2 stays at 2.
  const Case cases[] = {{0, -250, 0}, {0, -251, 1}, {1, 251, 0}, {1, 250, 1}, {0, 400, 0}, {2, -400, 2}, {2, 30, 2}};
  for (const Case& c : cases) {
    pop->ChangeChapter(c.from);
    pop->ItemScrollChanged(c.move);
    Run(0.2);
    EXPECT_EQ(pop->nowIndex, c.to) << c.from << " by " << c.move;
    // Pages lie 1040 units apart and the whole row is shifted left, so page 2 puts the group at
    // -2080.
    EXPECT_FLOAT_EQ(PagesX(pop), -1040.0f * static_cast<float>(c.to));
    // Of the three chapter buttons, only the current chapter's may have its third child on, so the
    // old mark must also go off.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pop->viewRef->chapterButtonList[i]->transform()->GetChild(2)->gameObject()->activeSelf(), i == c.to);
    }
  }
  // An index below the range is clamped to the first chapter.
  pop->ChangeChapter(-3);
  EXPECT_EQ(pop->nowIndex, 0);

  // By finger: a long drag to the left turns to the next page, a short one snaps back.
  Run(0.4);
  engine::PointerSimulator::Drag({900, 700}, {300, 700}, 6);
  Run(0.5);
  EXPECT_EQ(pop->nowIndex, 1);
  EXPECT_FLOAT_EQ(PagesX(pop), -1040);
  // Starts on page 1, which has a neighbour on both sides, so staying there comes from the short
  // distance and not from an end stop.
  engine::PointerSimulator::Drag({600, 700}, {500, 700}, 6);
  Run(0.5);
  EXPECT_EQ(pop->nowIndex, 1);
  EXPECT_FLOAT_EQ(PagesX(pop), -1040);
}

// Levels 101 and 102 are passed, 103 is only unlocked and 104 is still locked, so one chapter page
// shows all three row states at once.
TEST_F(LevelSelectTest, ThePopupOpensOnTheLastChapterAndShowsLevelsByLockAndPass) {
  Pass({101, 102});
  RoleHandle::AddLockLevel(103);
  RoleHandle::SetLastChapter(2);
  LevelSelectPopLogic* pop = Open();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->nowIndex, 1) << "chapter 2, last played";
  EXPECT_EQ(pop->viewRef->chapterButtonList[1]->transform()->GetChild(1)->GetComponent<engine::Text>()->text(), "II");
  ChapterItem* first = pop->viewRef->chapterItemList[0].Get();
  // Takes the difficulty counted from 1, while levelList counts from 0: row(4) is levelList[3],
  // level 104.
  auto row = [&](int d) { return first->levelList[static_cast<std::size_t>(d - 1)].Get(); };
  auto text = [&](int d, int child) { return row(d)->transform()->GetChild(child)->GetComponent<engine::Text>()->text(); };
  EXPECT_EQ(text(1, 1), "Normal") << "no multiplier for a coefficient of 0";
  EXPECT_EQ(text(2, 1), "Hard <sprite name=\"金币\">x1.2");
  EXPECT_EQ(text(2, 2), "<color=#FEFF58>Idle income: <sprite name=\"金币\"> 2.5/5s</color>") << "passed";
  EXPECT_EQ(text(3, 2), "<color=#9F9F9F>Idle income: <sprite name=\"金币\"> 3/5s</color>") << "unlocked, not passed";
  // A locked row names the difficulty before it as the condition, in place of its income.
  EXPECT_EQ(text(4, 2), "Clear Nightmare to unlock");
  EXPECT_TRUE(row(3)->transform()->GetChild(3)->gameObject()->activeSelf()) << "its start button";
  EXPECT_FALSE(row(4)->transform()->GetChild(3)->gameObject()->activeSelf());
  EXPECT_TRUE(row(4)->transform()->GetChild(4)->gameObject()->activeSelf()) << "its lock";
  // The chapter's income adds up passed levels only: 4.5 includes the 2.5 of level 102 but not the
  // 3 of level 103, as those two alone would make 5.5.
  EXPECT_EQ(first->chapterIncomeT->text(), "<color=#FEFF58>Idle income: <sprite name=\"金币\"> 4.5/5s</color>");
  EXPECT_EQ(pop->viewRef->chapterItemList[2]->chapterIncomeT->text(),
            "<color=#9F9F9F>Clear a level of this chapter for idle income");
  EXPECT_FALSE(SweepPart(first, 2)->activeSelf()) << "difficulty 5 not passed: no sweep";
  EXPECT_TRUE(SweepPart(first, 3)->activeSelf());
}

TEST_F(LevelSelectTest, RewardsRegroupDiamondsThenGoldThenMaterialsBackwardsThenGear) {
  // Item 1001 comes twice and must merge into one row of 30 + 12 = 42. Materials 1006 and 1007
  // swap their order, gear keeps the order it dropped in, and the entry of type None vanishes.
  const std::vector<Item> drops = {{ItemType::Material, 1001, 30}, {ItemType::Material, 1006, 2},
                                   {ItemType::Weapon, 1101, 1},    {ItemType::Material, 1002, 5},
                                   {ItemType::Material, 1007, 1},  {ItemType::Material, 1001, 12},
                                   {ItemType::Ring, 4101, 1},      {ItemType::None, 5, 5}};
  const std::vector<Item> expected = {{ItemType::Material, 1002, 5}, {ItemType::Material, 1001, 42},
                                      {ItemType::Material, 1007, 1}, {ItemType::Material, 1006, 2},
                                      {ItemType::Weapon, 1101, 1},   {ItemType::Ring, 4101, 1}};
  EXPECT_EQ(lobby::RegroupRewards(drops), expected);
  // A material whose total is 0 leaves no row at all.
  EXPECT_TRUE(lobby::RegroupRewards({{ItemType::Material, 1001, 0}}).empty());
}

// Per chapter and day: one free sweep, one more (by advert unless ads are off), then none.
TEST_F(LevelSelectTest, SweepsFollowTheDailyCountAndTheAdvertSetting) {
  Pass({101, 102, 103, 104, 105});
  struct Case {
    const char* what;
    int32_t used;
    bool adsOff;
    int answer;  // the advert's answer, 0 for no advert
    bool advertMark;
    int32_t usedAfter;
    bool rewarded;
    int64_t diamondsBeyond;
    std::string toast;
  };
  // The advert's answer 1 counts as played and 2 as failed. A failed advert uses up no sweep, so
  // the count stays at 1, while a played one raises it to 2 and brings 10 diamonds more than the
  // popup lists.
  const Case cases[] = {
      {"free", 0, false, 0, false, 1, true, 0, ""},
      {"second, ads off", 1, true, 0, false, 2, true, 0, ""},
      {"second by advert", 1, false, 1, true, 2, true, 10, ""},
      {"second, advert failed", 1, false, 2, true, 1, false, 0, "The advert could not be played"},
      {"none left", 2, false, 0, true, 2, false, 0, "No sweeps left today"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one save, so the day's count, the advert setting, the toasts and the
    // recorded adverts are all set anew before the popup is opened.
    RoleHandle::SetSweepNum(1, c.used);
    data::StoreHandle::SetCloseAd(c.adsOff);
    ui::ToolControler::tipsList.clear();
    ads_.ads.clear();
    ads_.answers.clear();
    LevelSelectPopLogic* pop = Open();
    ASSERT_NE(pop, nullptr);
    ChapterItem* page = pop->viewRef->chapterItemList[0].Get();
    engine::GameObject* button = SweepPart(page, 2);
    ASSERT_TRUE(button->activeSelf());
    engine::Transform* content = button->transform()->GetChild(0);
    EXPECT_EQ(content->Find("Image")->gameObject()->activeSelf(), c.advertMark);
    // The content moves 30 units to the right to make room for the advert mark, and sits at 0
    // without it.
    EXPECT_EQ(content->localPosition(), engine::Vector3(c.advertMark ? 30.0f : 0.0f, 7.5f, 0));
    const int64_t diamonds = Count(1002);
    button->GetComponent<ui::UIButton>()->onClick.Invoke();
    Step(2);
    int64_t shown = 0;
    if (c.answer != 0) {
      ASSERT_EQ(ads_.ads, std::vector<std::string>{"扫荡"});
      EXPECT_NE(Active<framework::UIBehaviour>(UIType::遮罩界面), nullptr) << "the blocker while it plays";
      // The reward may only come after this answer, and the blocker has to go whether the advert
      // was played or failed.
      ads_.answers[0](c.answer, "");
      Step(2);
      EXPECT_EQ(Active<framework::UIBehaviour>(UIType::遮罩界面), nullptr);
    }
    auto* reward = Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗);
    EXPECT_EQ(reward != nullptr, c.rewarded);
    if (reward) {
      // The sweep itself may drop diamonds, so those in the popup's list are summed and taken off
      // the growth below. If the list showed 5 and the bag grew by 15, 10 would remain.
      for (const Item& item : reward->logic->list) shown += item.id == 1002 ? item.num : 0;
    }
    EXPECT_EQ(Count(1002) - diamonds - shown, c.diamondsBeyond) << "diamonds beyond the popup's list";
    EXPECT_EQ(RoleHandle::GetSweepNum(1), c.usedAfter);
    if (!c.toast.empty()) {
      EXPECT_EQ(LastToast(), c.toast);
    }
    CloseReward();
    if (c.rewarded) {
      // The popup's close shows the new state.
      EXPECT_TRUE(content->Find("Image")->gameObject()->activeSelf() || c.usedAfter == 1);
    }
    framework::UIManager::Close(UIType::章节选择弹窗);
    Run(0.5);
  }
  EXPECT_EQ(RoleHandle::GetSweepNum(2), 0) << "each chapter has its own";
}

TEST_F(LevelSelectTest, ASweepOfALevelWithoutRewardTiersGivesNothingButCounts) {
  Pass({101, 102, 103, 104, 105});
  // Changes the loaded tables in place, before the popup opens. Level 105 is the one whose passing
  // opens the chapter's sweep, so its empty tiers leave the sweep without rewards.
  for (auto& row : data::ConfigHandle::Config()->Level) {
    if (row.id == 105) row.rewardLevel.clear();
  }
  LevelSelectPopLogic* pop = Open();
  ASSERT_NE(pop, nullptr);
  const int64_t gold = Count(1001);
  SweepPart(pop->viewRef->chapterItemList[0].Get(), 2)->GetComponent<ui::UIButton>()->onClick.Invoke();
  Step(2);
  EXPECT_EQ(Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗), nullptr);
  EXPECT_EQ(Count(1001), gold);
  // The sweep is counted although no popup came and the gold is unchanged.
  EXPECT_EQ(RoleHandle::GetSweepNum(1), 1);
}

}  // namespace lobbychapter
