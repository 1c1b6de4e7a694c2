/*
 * Tests the home page: its queue of unlock banners, the idle reward, the timed gift entries, the
 * battle pass glow, the page buttons and advert removal. The page reads saved progress when it
 * opens or when its logic is told to refresh, so most tests set that state first, open the lobby
 * through its bar and then move time. Run and Step play frames, while Advance moves the device
 * clock that idle rewards and offers are measured by. Passing levels also raises static unlock
 * flags, which tests clear when they want no banner.
 */
#include "lobby/home/main_panel.h"

#include <gtest/gtest.h>

#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "engine/core/transform.h"
#include "lobby/chapter/level_select_pop.h"
#include "lobby/codex/illustration_panel.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/gift/gift_bag_panel.h"
#include "lobby/home/clear_ad_panel.h"
#include "lobby/home/evaluation_pop.h"
#include "lobby/lobby_bar/top_panel.h"
#include "lobby/pass/pass_panel.h"
#include "tests/lobby/lobby_world.h"
#include "ui/common/universal_tip.h"
#include "ui/reward/get_reward_pop.h"

namespace lobbyhome {

using data::RoleHandle;
using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;
using lobby::MainPanelLogic;
using lobby::MainPanelRef;

const std::string kHome = "Canvas/Bottom/主页界面/Root/";

class HomePageTest : public vesk_test::LobbyWorld {
 protected:
  // The unlock flags are static and outlive the test's world; left set, they would queue banners
  // in the next test.
  void TearDown() override {
    RoleHandle::idleUnlock = false;
    RoleHandle::endLessUnlock = false;
    LobbyWorld::TearDown();
  }
  // The lobby as start-up opens it, on the home page.
  MainPanelRef* OpenLobby() {
    auto* bar = UIManager::Open<lobby::TopPanelRef>(UIType::顶部界面);
    bar->logic->OpenPlane(true, true);
    // Page 2 is home. The two frames after it let the page start before it is returned.
    bar->logic->SetData(2, false);
    Step(2);
    return Active<MainPanelRef>(UIType::主页界面);
  }
  // Each level is unlocked and then passed. Passing 103 or 201 also raises the idle or endless
  // flag, as a real win would.
  static void Pass(std::initializer_list<int32_t> levels) {
    for (int32_t id : levels) {
      RoleHandle::AddLockLevel(id);
      RoleHandle::AddPassLevel(id);
    }
  }
  bool Blocked() { return Active<framework::UIBehaviour>(UIType::遮罩界面) != nullptr; }
  // The newest toast's text, "" for none.
  static std::string LastToast() {
    // The empty check comes first because front() on an empty list is undefined.
    if (ui::ToolControler::tipsList.empty() || !ui::ToolControler::tipsList.front()) return "";
    return ui::ToolControler::tipsList.front()->text->text();
  }
  static int64_t Gold() { return data::BackpackHandle::GetItemCountByType(ItemType::Material, 1001); }
};

TEST_F(HomePageTest, AnnouncementsPlayOneAfterAnotherThenTheRatingPromptOpens) {
  Pass({101, 102, 103, 201});  // the idle reward and the endless mode just unlocked
  // Set before the lobby opens, because the page looks for things to announce as it opens.
  RoleHandle::SetLastUnlockChapter(2);
  MainPanelRef* home = OpenLobby();
  ASSERT_NE(home, nullptr);
  auto banner = [&] { return home->chapterUnLockObj->activeSelf(); };
  auto alpha = [&] { return home->chapterUnLockCG->alpha(); };
  auto name = [&] { return home->chapterUnLockNameT->text(); };

  // The chapter first: its title, name and picture, faded in after 0.5 s behind the blocker.
  ASSERT_TRUE(banner());
  EXPECT_EQ(home->chapterUnLockTitleT->text(), "Chapter 2");
  EXPECT_EQ(home->chapterUnLockIconI->sprite()->name(), "章节02");
  // The pending chapter is cleared as its banner starts, not when it ends.
  EXPECT_EQ(RoleHandle::GetLastUnlockChapter(), 0);
  EXPECT_TRUE(Blocked());
  EXPECT_FALSE(home->idleObj[0]->activeSelf()) << "the idle widget waits for its banner";
  // 0.45 s falls just inside the 0.5 s delay, so the banner is active but still fully transparent.
  Run(0.45);
  EXPECT_EQ(alpha(), 0);
  Run(1.1);
  EXPECT_NEAR(alpha(), 1, 0.05);

  // Then the idle reward, with no title or picture.
  Run(2.05);
  // 0.45 + 1.1 + 2.05 = 3.6 s after opening, the second banner has taken over. The later checks
  // follow at 3.5 s steps, one announcement each.
  ASSERT_TRUE(banner());
  EXPECT_EQ(name(), "Idle rewards");
  EXPECT_EQ(home->chapterUnLockTitleT->text(), "");
  EXPECT_FALSE(home->chapterUnLockIconI->gameObject()->activeSelf());
  EXPECT_FALSE(RoleHandle::idleUnlock);
  // The two idle objects take turns: the second stands in until the idle banner has passed, then
  // the first, the widget itself, replaces it.
  EXPECT_TRUE(home->idleObj[1]->activeSelf());
  EXPECT_EQ(Active<lobby::EvaluationPopRef>(UIType::评分弹窗), nullptr);

  // Then the endless mode; the idle widget shows now.
  Run(3.5);
  EXPECT_EQ(name(), "Endless mode");
  EXPECT_FALSE(RoleHandle::endLessUnlock);
  EXPECT_TRUE(home->idleObj[0]->activeSelf());
  EXPECT_FALSE(home->idleObj[1]->activeSelf());
  EXPECT_TRUE(Blocked());

  // Nothing left to announce: the rating prompt, and the blocker is down.
  Run(3.5);
  EXPECT_FALSE(banner());
  // The blocker has to stay up between banners and come down after the last, or the rating prompt
  // could not be tapped.
  EXPECT_FALSE(Blocked());
  EXPECT_NE(Active<lobby::EvaluationPopRef>(UIType::评分弹窗), nullptr);
  EXPECT_FALSE(home->endlessSuo->gameObject()->activeSelf()) << "level 201 is passed";
}

TEST_F(HomePageTest, IdleClaimsPayFromFiveSecondsAndOfferTheDoubleAfterThreeHours) {
  MainPanelRef* home = OpenLobby();
  // No level is passed yet, so the click gives a toast naming the condition.
  home->logic->IdleClick();
  EXPECT_EQ(LastToast(), "Idle rewards unlock after chapter 1, difficulty 3");

  Pass({101, 102, 103});
  RoleHandle::idleUnlock = false;
  // A reference to the live list; assigning through it replaces the day's tasks. Task 5 lands at
  // index 3, where its progress is read below.
  auto& tasks = data::PassHandle::GetDayTaskList();
  tasks = {{1}, {2}, {3}, {5}};  // task 5 counts idle claims
  struct Case {
    int64_t seconds;
    bool paid;
    bool doubled;
  };
  // Both limits from each side: 4 s pays nothing and 5 s pays, while exactly 3 hours (10800 s) has
  // no double and 10801 s has it.
  const Case cases[] = {{4, false, false}, {5, true, false}, {10800, true, false}, {10801, true, true}};
  int claims = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Collecting empties the accrual, so each case measures its own seconds and not those left by
    // the case before.
    RoleHandle::GetAward();  // the accrual starts now
    Advance(c.seconds);
    home->logic->UpIdleAward();
    // Read before the click, since a paid claim empties it.
    const int64_t accrued = RoleHandle::GetAllAward();
    EXPECT_EQ(home->idleT->text(), ui::ToolControler::CurrencyConversion(accrued, true, false));
    const int64_t before = Gold();
    home->logic->IdleClick();
    Step(2);
    auto* popup = Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗);
    if (!c.paid) {
      EXPECT_EQ(Gold(), before);
      EXPECT_EQ(popup, nullptr);
      // A refused claim must not restart the timer: the 4 seconds are still there.
      EXPECT_EQ(RoleHandle::GetAllTime(), c.seconds) << "the accrual is kept";
      continue;
    }
    ++claims;
    EXPECT_EQ(Gold(), before + accrued);
    EXPECT_GT(accrued, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->logic->isIdle);
    EXPECT_EQ(popup->logic->list.size(), 1u);
    EXPECT_EQ(popup->dobuleButton->gameObject()->activeSelf(), c.doubled);
    EXPECT_EQ(home->idleT->text(), "0");
    EXPECT_EQ(home->idleSlider->sizeDelta(), engine::Vector2(0, 18));
    // Removed so that the next case cannot find this popup in place of its own.
    popup->Dispose();
  }
  // Three claims were paid but the progress stops at 2.
  EXPECT_EQ(data::PassHandle::GetDayTaskList()[3].schedule, 2) << "capped at its target";
  int events = 0;
  for (const auto& [id, label] : sdk_.events) {
    if (id != "OfflineRewardCollection") continue;
    ++events;
    EXPECT_EQ(label, (platform::EventLabel{{"1", "1"}}));
  }
  // Three events for four clicks: the refused one at 4 s reports nothing.
  EXPECT_EQ(events, claims);

  // The bar is full at 21600 s and stays full.
  Advance(30000);
  home->logic->UpIdleAward();
  // 30000 s is past the 21600 s limit, and the width is held at its full 420.
  EXPECT_EQ(home->idleSlider->sizeDelta(), engine::Vector2(420, 18));
}

TEST_F(HomePageTest, TheIdleCoinsAnimationRewritesTheCounter) {
  Pass({101, 102, 103});
  // With the flag cleared no idle banner is queued, so the widget shows at once.
  RoleHandle::idleUnlock = false;
  RoleHandle::GetAward();
  MainPanelRef* home = OpenLobby();
  ASSERT_TRUE(home->idleObj[0]->activeSelf());
  EXPECT_EQ(home->idleT->text(), "0");
  Advance(3600);  // the device clock alone: nothing on the page asks for the counter
  Run(1.1);       // the coin's clip passes its event once a second
  EXPECT_EQ(home->idleT->text(), ui::ToolControler::CurrencyConversion(RoleHandle::GetAllAward(), true, false));
  // Guards the check above, which would also hold if nothing had accrued and both sides were "0".
  EXPECT_NE(home->idleT->text(), "0");
}

TEST_F(HomePageTest, TheFirstGiftOfferSellsTheFragmentsOfItsHeroUntilItsEnd) {
  data::StoreHandle::SetFirstEndlessRole(4);
  data::StoreHandle::SetGift1EndTime(framework::Time::GetTimestampNow() + 100);
  MainPanelRef* home = OpenLobby();
  // The label sits two levels below its entry, and the entry's own parent is the column.
  auto entry = [&](int i) { return home->giftTimeTList[i]->transform()->parent()->parent()->gameObject(); };
  ASSERT_TRUE(entry(0)->activeSelf());
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(entry(i)->activeSelf()) << i;
  EXPECT_TRUE(entry(0)->transform()->parent()->gameObject()->activeSelf()) << "the column shows";
  EXPECT_EQ(home->giftIcon->sprite()->name(), "角色碎片4") << "no first-death hero: the first endless one";
  // 100 seconds is 1 minute 40; after Advance(40) the 60 left read as 00:01:00.
  EXPECT_EQ(home->giftTimeTList[0]->text(), "00:01:40");
  Advance(40);
  Step(1);
  EXPECT_EQ(home->giftTimeTList[0]->text(), "00:01:00");

  // Once there is a first-death hero it takes precedence over the first endless one, hero 4.
  data::StoreHandle::SetFirstDeathRole(3);
  Tap(kHome + "GiftColumn/Gift1");
  auto* gift = Active<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗);
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->logic->storeType, static_cast<int32_t>(data::Table::StoreType::HeroFragmentGift));
  // The row follows the hero: 3 sells row 10301, as hero 2 sells 10201 in the next test.
  EXPECT_EQ(gift->logic->id, 10301);
  gift->Dispose();
  // The entry's picture is set by this refresh, so it is called after the hero changed.
  home->logic->UpGift();
  EXPECT_EQ(home->giftIcon->sprite()->name(), "角色碎片3");

  // The frame its end passes, the entry and the column go.
  Advance(61);
  // 40 + 61 = 101 seconds, one past the end at 100; a single frame is enough to hide the entry.
  Step(1);
  EXPECT_FALSE(entry(0)->activeSelf());
  EXPECT_FALSE(entry(0)->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(HomePageTest, AnArmedOfferOpensByItselfOnce) {
  data::StoreHandle::SetFirstDeathRole(2);
  data::StoreHandle::SetGift1EndTime(framework::Time::GetTimestampNow() + 3600);
  data::StoreHandle::SetGift1Open(true);
  MainPanelRef* home = OpenLobby();
  auto* gift = Active<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗);
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->logic->id, 10201);
  // Opening uses the flag up, so the second SetData opens nothing although the offer still has
  // most of its hour.
  EXPECT_FALSE(data::StoreHandle::GetGift1Open());
  gift->Dispose();
  home->logic->SetData();
  EXPECT_EQ(Active<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗), nullptr);
}

TEST_F(HomePageTest, ThePassGlowsForAReachedRewardOrAFinishedTask) {
  MainPanelRef* home = OpenLobby();
  auto glow = [&] {
    home->logic->UpPass();
    return home->passGuang->activeSelf();
  };
  const int32_t level = data::PassHandle::GetPassLevel();
  ASSERT_GE(level, 1);
  EXPECT_EQ(home->passT1->text(), "Battle pass Lv." + std::to_string(level));
  EXPECT_TRUE(glow()) << "level 1's rewards are there to collect";
  // For each reached level the free reward is taken first and then the premium one. The glow has
  // to last until both are gone at every level.
  for (int32_t id = 1; id <= level; ++id) {
    data::PassHandle::SetPickUp(id, false);
    EXPECT_TRUE(glow()) << "the premium reward of level " << id << " is left";
    data::PassHandle::SetPickUp(id, true);
  }
  auto& day = data::PassHandle::GetDayTaskList();
  auto& week = data::PassHandle::GetWeekTaskList();
  // Fresh tasks without progress, so tasks cannot light the glow and the collected rewards alone
  // decide it.
  day = {{1}, {2}, {3}, {4}};
  week = {{101}, {102}, {103}, {104}};
  EXPECT_FALSE(glow());
  day[3].schedule = 1;  // the login task is finished
  EXPECT_TRUE(glow());
  // A finished task counts until its reward is received.
  day[3].isReceive = true;
  EXPECT_FALSE(glow());
  week[0].schedule = 5;
  EXPECT_TRUE(glow());
}

TEST_F(HomePageTest, EntriesOpenTheirPagesAndTheEndlessLockTakesItsPresses) {
  data::RoleHandle::SaveNovice(2);  // past the lobby's tutorial, whose overlay holds other taps back
  OpenLobby();
  struct Case {
    const char* button;
    UIType opens;
  };
  for (const Case& c : {Case{"Start", UIType::章节选择弹窗}, Case{"Pass", UIType::通行证界面},
                        Case{"Illustration", UIType::图鉴界面}}) {
    SCOPED_TRACE(c.button);
    Tap(kHome + c.button);
    auto* page = Active<framework::UIBehaviour>(c.opens);
    ASSERT_NE(page, nullptr);
    // Closed again so that the next button is tapped on the bare home page.
    page->Dispose();
  }
  // Locked until level 201: the lock over the entry takes the press, the entry does not open.
  Tap(kHome + "Endless");
  EXPECT_EQ(LastToast(), "Endless mode unlocks after chapter 2, difficulty 1");
  EXPECT_EQ(Active<lobby::EndlessPanelRef>(UIType::无尽界面), nullptr);
  Pass({201});
  // Passing 201 raised the flag; cleared, so that no banner and blocker cover the entry.
  RoleHandle::endLessUnlock = false;
  // Marked as rated so that the rating prompt does not open over the page.
  RoleHandle::SetIsEvaluation(true);
  // The lock is updated when the page is filled again, not at the moment the level is passed.
  Active<MainPanelRef>(UIType::主页界面)->logic->SetData();
  Tap(kHome + "Endless");
  EXPECT_NE(Active<lobby::EndlessPanelRef>(UIType::无尽界面), nullptr);
}

TEST_F(HomePageTest, TheAdRemovalButtonStaysHiddenAndAnswersAPurchaseWithAToast) {
  MainPanelRef* home = OpenLobby();
  EXPECT_FALSE(home->clearAd->gameObject()->activeSelf());
  // The button is hidden, so its handler is called directly.
  home->logic->ClearAD();
  ASSERT_NE(Active<lobby::ClearADPanelRef>(UIType::去广告弹窗), nullptr);
  Active<lobby::ClearADPanelRef>(UIType::去广告弹窗)->Dispose();
  data::StoreHandle::SetCloseAd(true);
  home->logic->ClearAD();
  EXPECT_EQ(LastToast(), "Already bought");
  EXPECT_EQ(Active<lobby::ClearADPanelRef>(UIType::去广告弹窗), nullptr);
}

}  // namespace lobbyhome
