/*
 * Exercises the pass page over the built content: its level rows, experience bar, task tab and
 * purchase popup. The tests write the records directly (experience, pick-up marks, task progress),
 * call the click handlers instead of tapping, let frames run, and then compare the item counts,
 * the items given by Reward() and what the widgets show. Rows and task items are looked up again
 * once a list has moved or been rebuilt, because a pointer taken earlier may no longer stand for
 * the same entry.
 */
#include "lobby/pass/pass_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "engine/render/display.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/pass/pass_buy_panel.h"
#include "lobby/pass/pass_item.h"
#include "lobby/pass/pass_task_item.h"
#include "tests/lobby/store/store_world.h"

namespace lobbypass {

using data::PassHandle;
using data::Table::BattleTaskConditionType;
using data::Table::Item;
using data::Table::ItemType;
using framework::UIType;

std::string Tr(const std::string& key) { return ui::LocalizedTextManager::Translation(key, 42); }

class PassPageTest : public vesk_test::StoreWorld {
 protected:
  // The page is looked up again after the frames instead of returning what OpenPage gave, so a
  // page that did not become active comes back as null.
  lobby::PassPanelRef* OpenPass(int32_t jump = -1) {
    if (auto* page = lobby::OpenPage<lobby::PassPanelRef>(UIType::通行证界面)) page->SetData(jump);
    Step(3);
    return Active<lobby::PassPanelRef>(UIType::通行证界面);
  }
  // The row of that level, scrolled into view.
  lobby::PassItemLogic* Row(lobby::PassPanelRef* page, int32_t level) {
    framework::InfiniteScrollRectUIRef* list = page->infiniteScrollRectUI.Get();
    // Levels count from 1 and list positions from 0: level 20 is position 19.
    list->MoveTo(level - 1);
    Step(2);
    for (auto& [index, cell] : list->infiniteScroll->visibleObjs) {
      // The level is read from the row's logic, not from the cell's index, so a cell that has no
      // object, no logic or still shows another level is passed over.
      auto* row = cell.gameObject ? cell.gameObject->GetComponent<lobby::PassItemRef>() : nullptr;
      if (row && row->logic && row->logic->level == level) return row->logic.Get();
    }
    // ADD_FAILURE records the state of the list but does not end the test; the caller then
    // receives null. A count of -1 means the scroll itself is missing.
    ADD_FAILURE() << "no row of level " << level << " scroll " << (list->infiniteScroll != nullptr) << " w " << list->width << " h " << list->height
                  << " n " << (list->infiniteScroll ? list->infiniteScroll->visibleObjs.size() : 0) << " count " << (list->infiniteScroll ? list->infiniteScroll->dataCount : -1)
                  << " sr " << (list->scrollRect != nullptr);
    return nullptr;
  }
  // Sets the total rather than adding to it: whatever is held is removed first, so
  // SetExperience(290) leaves 290 after any earlier amount, and 0 leaves none. Only the backpack
  // is written; the page is not told.
  static void SetExperience(int64_t exp) {
    data::BackpackHandle::RemoveItemByType(ItemType::Material, PassHandle::kPassExpItem, Count(PassHandle::kPassExpItem), 0);
    if (exp > 0) Give(PassHandle::kPassExpItem, exp);
  }
};

TEST_F(PassPageTest, AFreeRewardIsCollectedOnceAndAHeroIsUnlockedOrGivesItsFragments) {
  lobby::PassPanelRef* page = OpenPass();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->vipBuyButton->gameObject()->activeSelf()) << "the premium pass is not offered";
  EXPECT_TRUE(page->passRedPoint->activeSelf()) << "level 1 is reached with no experience";

  // Level 1: reached, its line half way, the next row locked.
  lobby::PassItemLogic* first = Row(page, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->viewRef->slider->value(), 0.5f);
  EXPECT_FALSE(first->viewRef->freeItem.suo->activeSelf());
  EXPECT_TRUE(Row(page, 2)->viewRef->freeItem.suo->activeSelf());
  // Asking for level 2 moved the list, so level 1 is scrolled back and its row fetched afresh
  // before it is clicked.
  first = Row(page, 1);
  first->FreeClick();
  EXPECT_EQ(Count(1001), 500);
  EXPECT_EQ(Reward(), (std::vector<Item>{{ItemType::Material, 1001, 500}}));
  EXPECT_TRUE(first->viewRef->freeItem.gou->activeSelf());
  // Closed before the second click, so that the empty Reward() below speaks for that click alone.
  CloseReward();
  first->FreeClick();
  EXPECT_EQ(Count(1001), 500) << "collected once";
  EXPECT_TRUE(Reward().empty());

  // Level 20 gives hero 7: unlocked and not listed, then (collected again after a
  // reset) its fragments, listed.
  SetExperience(290);
  // The experience was given behind the open page; handing it its data again and running frames
  // brings the rows up to date before level 20 is clicked.
  page->logic->SetData(-1);
  Step(3);
  // The hero must still be locked here, otherwise the first click would already give fragments and
  // the unlocking would go untested.
  ASSERT_FALSE(data::RoleHandle::GetUnlocked(7));
  lobby::PassItemLogic* hero = Row(page, 20);
  ASSERT_NE(hero, nullptr);
  hero->FreeClick();
  Step(2);
  EXPECT_TRUE(data::RoleHandle::GetUnlocked(7));
  EXPECT_TRUE(Reward().empty());
  EXPECT_EQ(Count(701), 0);
  // Only the pick-up marks are cleared. Hero 7 stays unlocked, so the same click now takes the
  // other branch and gives 50 of item 701.
  save().passInfo.passInfo.freeReceived.clear();
  hero->FreeClick();
  EXPECT_EQ(Count(701), 50);
  EXPECT_EQ(Reward(), (std::vector<Item>{{ItemType::Material, 701, 50}}));
}

TEST_F(PassPageTest, TheVipRewardTakesAWatchedAdvertEvenWithAdvertsOff) {
  data::StoreHandle::SetCloseAd(true);
  lobby::PassPanelRef* page = OpenPass();
  lobby::PassItemLogic* first = Row(page, 1);
  first->VipClick();
  ASSERT_EQ(store_sdk_.adverts.size(), 1u);
  EXPECT_EQ(store_sdk_.adverts[0].placement, "VIP通行证奖励");
  EXPECT_FALSE(Blocked());
  EXPECT_TRUE(store_sdk_.events.empty()) << "no analytics event";
  // An answer of 0 is an advert that failed: it brings a toast, but neither a pick-up mark nor
  // items, which leaves the level open for the next attempt.
  store_sdk_.AnswerAdvert(0);
  Step(2);
  EXPECT_EQ(LastToast(), "The advert could not be played");
  EXPECT_FALSE(PassHandle::CheckPickUp(1, true));
  EXPECT_EQ(Count(1002), 0);

  first->VipClick();
  first->VipClick();  // a second advert before the first answers
  store_sdk_.AnswerAdvert(1);
  store_sdk_.AnswerAdvert(1);
  Step(2);
  EXPECT_TRUE(PassHandle::CheckPickUp(1, true));
  // 35 from the level and 10 for the advert make 45; paying for both answers would give 90. The 10
  // are not part of the listed reward, which shows 35 alone.
  EXPECT_EQ(Count(1002), 35 + 10) << "the reward and the advert's diamonds, once";
  EXPECT_EQ(Reward(), (std::vector<Item>{{ItemType::Material, 1002, 35}}));
  EXPECT_TRUE(Row(page, 1)->viewRef->vipItem.gou->activeSelf());
}

TEST_F(PassPageTest, TheBarRollsOverEachLevelGainedWhileOpen) {
  lobby::PassPanelRef* page = OpenPass();
  EXPECT_EQ(page->levelT->text(), "1");
  EXPECT_EQ(page->expT->text(), "0/100");
  // 115 experience: past level 1's 100 and level 2's 110.
  SetExperience(115);
  // SetData is not called here: the open page has to notice the new experience by itself. The two
  // waits straddle its animation, the first ending while level 1 still fills and the second after
  // the last roll.
  Run(0.5);
  EXPECT_EQ(page->levelT->text(), "1") << "still filling";
  Run(1.5);
  EXPECT_EQ(page->levelT->text(), "3");
  // The thresholds are running totals. Of the 115, level 1 ends at 100 and level 2 at 110, which
  // leaves 5 towards level 3, whose bar is 10 wide.
  EXPECT_FLOAT_EQ(page->expSlider->maxValue(), 10);
  EXPECT_FLOAT_EQ(page->expSlider->value(), 5);
  EXPECT_EQ(page->expT->text(), "5/10");
}

TEST_F(PassPageTest, TheListMovesToTheLastFullyCollectedLevel) {
  // No page is needed, as the index comes from the records alone; -1 stands for no level collected
  // in full.
  EXPECT_EQ(lobby::PassPanelLogic::CollectedIndex(), -1);
  SetExperience(200);
  for (int32_t level : {1, 2}) {
    PassHandle::SetPickUp(level, false);
    PassHandle::SetPickUp(level, true);
  }
  PassHandle::SetPickUp(3, false);
  // Level 3 has only its free reward taken and does not count, so the answer is level 2, at
  // position 1.
  EXPECT_EQ(lobby::PassPanelLogic::CollectedIndex(), 1);
}

TEST_F(PassPageTest, TaskTextsNameWhatTheirConditionNames) {
  const auto& config = data::ConfigHandle::Config();
  // Names come from the tables in use, so a reworded item or skill does not break the expected
  // texts.
  const std::string gold = Tr(config->FindPropByid(1001)->txt);
  const std::string skill = Tr(config->FindSkillResourcesByID(1)->name);
  struct Case {
    BattleTaskConditionType type;
    float params1;
    std::string text;
  };
  // Hero id 0 names nobody and leaves the sentence with its trailing space. The chest text takes
  // no name, so its 3 appears nowhere in the result.
  const Case cases[] = {
      {BattleTaskConditionType::小怪击杀, 0, "Defeat 7 monsters"},
      {BattleTaskConditionType::指定小怪击杀, 1002, "Defeat 7 Bats"},
      {BattleTaskConditionType::指定角色通关_检测持有状况, 2, "Clear 7 levels with Hunter"},
      {BattleTaskConditionType::指定角色通关_检测持有状况, 0, "Clear 7 levels with "},
      {BattleTaskConditionType::消耗材料, 1001, "Spend 7 " + gold},
      {BattleTaskConditionType::局内获得武器, 1, "Gain weapons 7 times in battle " + skill},
      {BattleTaskConditionType::开启商城宝箱次数_不分等级, 3, "Open 7 chests in the store"},
  };
  for (const Case& c : cases) {
    data::Table::BattleTaskCondition condition;
    condition.type = c.type;
    // The same count in each case, which shows that the 7 comes from the schedule and the name
    // from params1.
    condition.schedule = 7;
    condition.params1 = c.params1;
    EXPECT_EQ(lobby::PassTaskItemLogic::FormatDescription(condition), c.text) << static_cast<int>(c.type);
  }
}

TEST_F(PassPageTest, AFinishedTaskIsClaimedOnceAndTheListRebuilt) {
  lobby::PassPanelRef* page = OpenPass();
  // A reference to the live list: the progress written below has to reach the records that the
  // page reads.
  auto& daily = PassHandle::GetDayTaskList();
  ASSERT_EQ(daily.size(), 4u);
  const data::Table::BattleTaskDefine& row = *data::ConfigHandle::Config()->FindBattleTaskByid(daily[0].id);
  // Progress equal to the condition's target makes the task claimable. It is set before the tab
  // opens, so the rows are built with it.
  daily[0].schedule = row.taskConditions.schedule;
  page->logic->OnTaskClick();
  Step(3);
  EXPECT_TRUE(page->taskRedPoint->activeSelf());
  // Collects the task rows anew on each call, since claiming rebuilds them. Children without a
  // task component, such as the header, are skipped.
  auto rows = [&] {
    std::vector<lobby::PassTaskItemRef*> out;
    engine::Transform* con = page->dayCon.Get();
    for (int i = 0; i < con->childCount(); ++i) {
      if (auto* r = con->GetChild(i)->gameObject()->GetComponent<lobby::PassTaskItemRef>()) out.push_back(r);
    }
    return out;
  };
  ASSERT_EQ(rows().size(), 4u);
  lobby::PassTaskItemRef* done = rows()[0];
  EXPECT_TRUE(done->button->gameObject()->activeSelf());
  EXPECT_EQ(done->buttonT->text(), "Claim");
  EXPECT_FALSE(rows()[1]->button->gameObject()->activeSelf());
  EXPECT_EQ(rows()[1]->valueT->text(), "0/" + std::to_string(data::ConfigHandle::Config()
                                                                   ->FindBattleTaskByid(daily[1].id)
                                                                   ->taskConditions.schedule));
  const int64_t exp = Count(PassHandle::kPassExpItem);
  done->logic->OnClick();
  Step(3);
  EXPECT_EQ(Count(PassHandle::kPassExpItem), exp + row.taskReward[0].num);
  EXPECT_EQ(Reward(), row.taskReward);
  EXPECT_TRUE(daily[0].isReceive);
  EXPECT_FALSE(page->taskRedPoint->activeSelf());
  ASSERT_EQ(rows().size(), 4u) << "rebuilt";
  EXPECT_TRUE(rows()[0]->gou->activeSelf());
  EXPECT_FALSE(rows()[0]->button->gameObject()->activeSelf());
  CloseReward();
  // Clicks the rebuilt row, not the old pointer, to show that the received mark itself stops a
  // second payment.
  rows()[0]->logic->OnClick();
  EXPECT_EQ(Count(PassHandle::kPassExpItem), exp + row.taskReward[0].num) << "collected once";
}

TEST_F(PassPageTest, ThePassOfferSumsTheRewardsAndSellsNothing) {
  // One more free reward: a material again and a piece of equipment.
  for (auto& level : data::ConfigHandle::Config()->BattleLv) {
    // Puts a weapon among the free rewards, so that finding none in the free sum means it was left
    // out and not merely absent from the table.
    if (level.id == 2) level.freeReward.push_back({ItemType::Weapon, 1101, 1});
  }
  const std::vector<Item> free = lobby::PassBuyPanelLogic::GetList(false);
  ASSERT_GE(free.size(), 3u);
  EXPECT_EQ(free[0], (Item{ItemType::Special, 7, 1})) << "the hero first";
  EXPECT_EQ(free[1], (Item{ItemType::Material, 1001, 180000})) << "summed over the levels";
  for (const Item& i : free) EXPECT_NE(i.type, ItemType::Weapon) << "no equipment in the free sum";
  const std::vector<Item> vip = lobby::PassBuyPanelLogic::GetList(true);
  ASSERT_FALSE(vip.empty());
  EXPECT_EQ(vip.back(), (Item{ItemType::Weapon, 1101, 1})) << "equipment kept, after the materials";
  for (size_t i = 1; i < vip.size(); ++i) {
    // Strictly rising by type, then id. This also proves that no item is listed twice, so equal
    // items were merged into one sum.
    EXPECT_TRUE(vip[i - 1].type < vip[i].type || (vip[i - 1].type == vip[i].type && vip[i - 1].id < vip[i].id));
  }

  auto* popup = lobby::OpenPage<lobby::PassBuyPanelRef>(UIType::通行证购买弹窗);
  ASSERT_NE(popup, nullptr);
  popup->SetData();
  Step(3);
  auto* view = Active<lobby::PassBuyPanelRef>(UIType::通行证购买弹窗);
  EXPECT_EQ(view->priceT->text(), "$9.99");
  EXPECT_EQ(view->freeCon->childCount(), static_cast<int>(free.size()));
  EXPECT_FALSE(view->buyButton->interactable());
  // Calls the handler directly, past the disabled button, so the handler itself must refuse the
  // purchase.
  popup->OnBuyPassClick();
  EXPECT_TRUE(store_sdk_.purchases.empty()) << "no payment for a pass that grants nothing";
}

}  // namespace lobbypass

namespace lobbypass {

// The tasks tab drawn in software (build/<preset>/pass_tasks.png).
TEST_F(PassPageTest, TheTasksTabIsDrawn) {
  lobby::PassPanelRef* page = OpenPass();
  auto& daily = PassHandle::GetDayTaskList();
  // One task finished, one already received and two untouched put three row states into a single
  // picture.
  daily[0].schedule = data::ConfigHandle::Config()->FindBattleTaskByid(daily[0].id)->taskConditions.schedule;
  daily[1].isReceive = true;
  page->logic->OnTaskClick();
  engine::Display& display = engine::Display::Get();
  // Software drawing is on just for the picture: frames run under it before the screenshot is
  // saved, and the backend then goes back to None.
  display.SetBackend(engine::RenderBackend::Software);
  Run(1);
  // Without the variable the picture goes to the test's own folder.
  const char* bin = std::getenv("VESK_BINARY_DIR");
  ASSERT_TRUE(display.SaveScreenshot((bin ? std::string(bin) : dir_.path()) + "/pass_tasks.png"));
  display.SetBackend(engine::RenderBackend::None);
  EXPECT_EQ(page->dayCon->childCount(), 5) << "the header and four tasks";
  EXPECT_FALSE(page->dayTimeT->text().empty());
}

}  // namespace lobbypass
