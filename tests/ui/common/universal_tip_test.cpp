/*
 * Checks the short toasts and the screen blocker that ToolControler raises. A test calls its
 * static functions, moves the clock with Run or Step, then reads the outcome from the shared
 * tipsList and tipsP or from the pages UIManager holds as active. That shared state outlives a
 * single test, so UiWorld resets it. Tables and page templates must be loaded before the first
 * toast, which is why the fixture's constructor does both.
 */
#include "ui/common/universal_tip.h"

#include <gtest/gtest.h>

#include "data/store/tips.h"
#include "framework/ui/ui_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/ui_world.h"

namespace uitips {

using ui::ToolControler;
using ui::UniversalTipRef;

class TipsTest : public vesk_test::UiWorld {
 protected:
  TipsTest() {
    data::Table::Config config;
    // The first text is the key that is looked up; the second is expected under language value 6
    // and the third under 10.
    config.Languages = {{"云存档上传成功", "云存档上传成功", "Cloud save uploaded", "", "", ""},
                        {"正在加载中", "正在加载中...", "Loading...", "", "", ""}};
    UseTables(config);
    PublishPages();
  }
  static float Y(const engine::Ref<UniversalTipRef>& t) { return t->transform()->localPosition().y; }
  static std::string Label(const engine::Ref<UniversalTipRef>& t) { return t->text->text(); }
};

TEST_F(TipsTest, AtMostFiveRiseIntoTheirSlotsAndGoAfterTwoSecondsWhilePaused) {
  framework::Time::Pause();
  std::vector<engine::Ref<UniversalTipRef>> made;
  for (int i = 0; i < 6; ++i) {
    ToolControler::CreatTips("t" + std::to_string(i));
    // A new toast goes to the front of the list, so made[i] is the toast labelled "t" plus i. A
    // Ref turns false once its object is gone, which lets the test ask after toasts that have left
    // the list.
    made.push_back(ToolControler::tipsList.front());
    Run(0.1);
  }
  ASSERT_EQ(ToolControler::tipsList.size(), 5u);
  EXPECT_FALSE(made[0]);  // the oldest went when the sixth came
  EXPECT_EQ(Label(ToolControler::tipsList[0]), "t5");
  EXPECT_EQ(Label(ToolControler::tipsList[4]), "t1");
  EXPECT_EQ(ToolControler::tipsP->transform()->parent()->gameObject()->name(), "Popup");

  Run(0.3);  // each rests in its slot, the newest lowest
  // Slots lie 150 apart starting from -214, so index 0 rests at -214 and index 4 at 150 * 4 - 214
  // = 386.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Y(ToolControler::tipsList[i]), 150.0f * i - 214) << i;

  // The clock now stands at 0.6 + 0.3 + 1.25 = 2.15 s. t1 was made at 0.1 s and is 2.05 s old; t2
  // was made at 0.2 s and is 1.95 s old.
  Run(1.25);  // t1 was made over 2 s ago, t2 not yet (real time: the game is paused)
  EXPECT_EQ(ToolControler::tipsList.size(), 4u);
  EXPECT_FALSE(made[1]);
  Run(1.0);
  EXPECT_TRUE(ToolControler::tipsList.empty());
  EXPECT_EQ(ToolControler::tipsP->transform()->childCount(), 1);  // the gone toasts destroyed: the template remains
  EXPECT_TRUE(ToolControler::tipsP);  // the parent page stays
  EXPECT_FALSE(ToolControler::tipsP->isDisposed);
}

TEST_F(TipsTest, AClosedParentEndsItsToastsAndTheNextToastOpensANewOne) {
  ToolControler::CreatTips("a");
  engine::Ref<ui::UniversalTipParentRef> parent = ToolControler::tipsP;
  engine::Ref<UniversalTipRef> tip = ToolControler::tipsList.front();
  framework::UIManager::CloseAll();  // a restart in place
  EXPECT_TRUE(ToolControler::tipsList.empty());
  EXPECT_FALSE(ToolControler::tipsP);
  Step();
  EXPECT_FALSE(parent);  // destroyed at once, not parked
  EXPECT_FALSE(tip);
  // Longer than a toast's two seconds, so a timer left running would have fired by now.
  Run(2.5);  // the gone toast's timer never fires

  ToolControler::CreatTips("b");
  ASSERT_TRUE(ToolControler::tipsP);
  ASSERT_EQ(ToolControler::tipsList.size(), 1u);
  EXPECT_EQ(Label(ToolControler::tipsList[0]), "b");
}

TEST_F(TipsTest, TheSaveStoresToastsAreTranslatedInThePlayersLanguage) {
  engine::PlayerPrefs::SetInt("语言", 10);
  data::StoreTips::Show("云存档上传成功");
  ASSERT_EQ(ToolControler::tipsList.size(), 1u);
  EXPECT_EQ(Label(ToolControler::tipsList[0]), "Cloud save uploaded");
}

TEST_F(TipsTest, TheBlockerShowsOnceAndItsLoadingTextFollowsTheLanguage) {
  using framework::UIManager;
  using framework::UIType;
  ToolControler::UIMask(false, false);  // nothing to remove
  EXPECT_EQ(UIManager::GetActiveUI<framework::UIBehaviour>(UIType::遮罩界面), nullptr);

  ToolControler::UIMask(true, false);
  // The second call must find the page already open; a count of 1 below proves that it does not
  // stack another.
  ToolControler::UIMask(true, false);
  auto pages = UIManager::GetAllActiveUI<framework::UIBehaviour>(UIType::遮罩界面);
  ASSERT_EQ(pages.size(), 1u);
  engine::GameObject* loading = pages[0]->transform()->GetChild(0)->GetChild(0)->gameObject();
  EXPECT_FALSE(loading->activeSelf());

  engine::PlayerPrefs::SetInt("语言", 6);
  ToolControler::UIMask(true, true);
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_EQ(loading->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text(), "正在加载中...");

  ToolControler::UIMask(false, false);  // one hide removes it, however often it was shown
  EXPECT_EQ(UIManager::GetActiveUI<framework::UIBehaviour>(UIType::遮罩界面), nullptr);
}

}  // namespace uitips
