/*
 * Drives the confirmation dialog as a player would: a page is opened, filled through SetData, and
 * its buttons are tapped through the event system. SetData decides which buttons and item cells
 * show, and the callbacks decide whether the dialog closes. Time has to run between the steps,
 * first for the opening to finish and the buttons to be bound, later for the close animation to
 * end. A closed page is parked and handed out again, so several tests check that nothing of its
 * former use remains.
 */
#include "ui/common/prompt_pop.h"

#include <gtest/gtest.h>

#include "battle/level/lobby_manager.h"
#include "engine/ui/pointer_simulator.h"
#include "framework/core/component.h"
#include "framework/pool/object_pool.h"
#include "framework/ui/ui_manager.h"
#include "ui/items/item_item.h"
#include "ui/ui_world.h"

namespace uiprompt {

using framework::UIManager;
using framework::UIType;
using ui::PromptPopRef;

class PromptPopTest : public vesk_test::UiWorld {
 protected:
  PromptPopTest() {
    data::Table::Config config;
    // The button labels are looked up under these two keys; with no language preference set, the
    // English column is shown.
    config.Languages = {{"确定", "确定", "OK", "", "", ""}, {"取消", "取消", "Cancel", "", "", ""}};
    data::Table::PropDefine gold;
    gold.id = 1001;
    gold.icon = "金币";
    config.Prop = {gold};
    UseTables(config);
    PublishPages();
  }
  // Lists the amount shown in each active cell, in row order. Inactive children are skipped
  // because a page used before can still hold cells from its last content.
  std::vector<std::string> Cells(PromptPopRef* view) {
    std::vector<std::string> out;
    engine::Transform* row = view->con->transform();
    for (int i = 0; i < row->childCount(); ++i) {
      engine::GameObject* cell = row->GetChild(i)->gameObject();
      if (cell->activeSelf()) out.push_back(cell->GetComponent<ui::ItemItemRef>()->text->text());
    }
    return out;
  }
  std::shared_ptr<battle::LobbyManager> lobby = framework::Create<battle::LobbyManager>();
  // Opens the page and runs OpenPlane on its logic; the tests call SetData on the result
  // afterwards.
  PromptPopRef* OpenDialog() {
    auto* view = UIManager::Open<PromptPopRef>(UIType::通用提示弹窗);
    view->logic->OpenPlane(true, true);
    return view;
  }
  // A tap through the event system on the dialog's button, pressed and released.
  void Tap(const std::string& button) {
    // A failed ASSERT leaves this helper but not the calling test, so the test's later checks
    // still run and may fail as well.
    ASSERT_TRUE(engine::PointerSimulator::Tap("Canvas/Highest/通用提示弹窗/Panel/" + button));
    // Two frames pass here, so callers can check the effect of a callback directly after Tap.
    Step(2);
  }
};

TEST_F(PromptPopTest, ButtonsShowByCallbackAndNeitherClickCloses) {
  engine::Ref<PromptPopRef> view = OpenDialog();
  int sures = 0, closes = 0;
  PromptPopRef* seen = nullptr;
  // A button is shown when its callback is given and hidden when it is null. The missing item list
  // reaches the callback as an empty optional and also hides the item row.
  view->logic->SetData("覆盖吗", std::nullopt, [&](PromptPopRef* v, const auto& items) {
    ++sures;
    seen = v;
    EXPECT_FALSE(items.has_value());
  }, nullptr);
  EXPECT_EQ(view->text->text(), "覆盖吗");
  EXPECT_TRUE(view->sureButton->gameObject()->activeSelf());
  EXPECT_FALSE(view->clsButton->gameObject()->activeSelf());
  EXPECT_FALSE(view->con->activeSelf());
  Run(0.3);  // opened; Start has bound the buttons and translated their labels
  EXPECT_EQ(view->sureButton->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text(), "OK");

  Tap("Sure");
  EXPECT_EQ(sures, 1);
  EXPECT_EQ(seen, view.Get());
  // The pause keeps the second tap from counting as part of a double click.
  Run(0.5);
  Tap("Sure");  // still open: the dialog never closes itself
  EXPECT_EQ(sures, 2);
  EXPECT_FALSE(view->isDisposed);
  EXPECT_EQ(ui::UIBaseLogic::popWindowList.size(), 1u);

  // Filling an open dialog again replaces both callbacks, and the visible button changes with them
  // at once.
  view->logic->SetData("取消吗", std::nullopt, nullptr, [&](PromptPopRef* v) {
    ++closes;
    v->logic->CloseOnClick();
  });
  EXPECT_FALSE(view->sureButton->gameObject()->activeSelf());
  EXPECT_TRUE(view->clsButton->gameObject()->activeSelf());
  Run(0.5);
  Tap("Cancel");
  EXPECT_EQ(closes, 1);
  Run(0.5);  // the close animation ends and the view goes
  EXPECT_TRUE(view->isDisposed);
  EXPECT_TRUE(ui::UIBaseLogic::popWindowList.empty());
  // The sure callback of the first SetData did not run again after it was replaced.
  EXPECT_EQ(sures, 2);
}

TEST_F(PromptPopTest, AReusedDialogHasAFreshLogicWithoutTheOldCallbacks) {
  engine::Ref<PromptPopRef> view = OpenDialog();
  int oldSures = 0;
  view->logic->SetData("a", std::nullopt, [&](PromptPopRef*, const auto&) { ++oldSures; }, nullptr);
  Run(0.3);
  view->logic->CloseOnClick();
  Run(0.5);
  ASSERT_TRUE(view->isDisposed);

  auto* again = OpenDialog();
  // The pool must return the same object; otherwise the checks below would pass on a new page
  // without testing reuse.
  ASSERT_EQ(again, view.Get());
  again->logic->SetData("b", std::nullopt, nullptr, nullptr);
  EXPECT_FALSE(again->sureButton->gameObject()->activeSelf());
  EXPECT_FALSE(again->clsButton->gameObject()->activeSelf());
  Run(0.3);
  // The hidden button cannot be tapped, so its event is raised directly. A listener left over from
  // the first use would make oldSures 1.
  again->sureButton->onClick.Invoke();
  EXPECT_EQ(oldSures, 0);
}

using data::Table::Item;
using data::Table::ItemType;

TEST_F(PromptPopTest, ItemsShowAsCellsAndAReusedDialogShowsOnlyItsOwn) {
  engine::Ref<PromptPopRef> view = OpenDialog();
  // Three stacks of one prop with different amounts: they must stay three cells in the given
  // order, and 12345 is shortened to "12.3K".
  std::vector<Item> items = {{ItemType::Material, 1001, 5}, {ItemType::Material, 1001, 12345}, {ItemType::Material, 1001, 7}};
  std::vector<Item> seen;
  view->logic->SetData("分解吗", items, [&](PromptPopRef* v, const auto& list) {
    // The optional can be dereferenced here because this dialog was given items. The list is
    // copied, so it can be compared after the dialog has closed.
    seen = *list;
    v->logic->CloseOnClick();
  }, nullptr);
  EXPECT_TRUE(view->con->activeSelf());
  EXPECT_EQ(Cells(view.Get()), (std::vector<std::string>{"5", "12.3K", "7"}));
  Run(0.3);
  Tap("Sure");
  EXPECT_EQ(seen, items);
  Run(0.5);
  ASSERT_TRUE(view->isDisposed);

  auto* again = OpenDialog();  // the parked page, its three cells still under the row
  ASSERT_EQ(again, view.Get());
  again->logic->SetData("再分解吗", std::vector<Item>{{ItemType::Material, 1001, 1}}, nullptr, nullptr);
  Step();
  // One item after three: the surplus cells must no longer be active, or "12.3K" and "7" would
  // show up here.
  EXPECT_EQ(Cells(again), (std::vector<std::string>{"1"}));
  again->logic->SetData("无物品", std::nullopt, nullptr, nullptr);
  EXPECT_FALSE(again->con->activeSelf());
}

// A second tap 0.35 s later, outside the double-click window but inside the 0.4 s
// close animation, must not decompose, re-roll or buy again.
TEST_F(PromptPopTest, ConfirmActsOnceWhileTheDialogCloses) {
  engine::Ref<PromptPopRef> view = OpenDialog();
  int sures = 0;
  view->logic->SetData("买吗", std::nullopt, [&](PromptPopRef* v, const auto&) {
    ++sures;
    v->logic->CloseOnClick();
  }, nullptr);
  Run(0.5);
  Tap("Sure");
  // Together with the two frames stepped inside Tap this makes the gap of about 0.35 s between the
  // two taps.
  Run(0.32);
  Tap("Sure");
  Run(0.5);
  EXPECT_EQ(sures, 1);
  EXPECT_TRUE(view->isDisposed);
}

}  // namespace uiprompt
