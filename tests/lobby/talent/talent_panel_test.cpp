/*
 * Checks the talent page: first the bare layout arithmetic, then the page itself, driven by taps
 * and frame steps on the built content. Open() fills the page and steps past its deferred build,
 * small helpers reach the nodes and the info box, and the tests compare positions, texts and
 * levels with the layout functions or with numbers worked out by hand. Talent levels and backpack
 * stock are changed through static handles behind the page's back, so after such a change the
 * tests call UpTalent, UpRedPoint or the box's SetData before they read an open page.
 */
#include "lobby/talent/talent_panel.h"

#include <gtest/gtest.h>

#include "data/rules/backpack_handle.h"
#include "data/rules/talent_handle.h"
#include "engine/core/transform.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/talent/talent_layout.h"
#include "tests/lobby/lobby_page_world.h"
#include "ui/common/universal_tip.h"

namespace talents {

using data::Table::ItemType;
using data::TalentHandle;
using framework::UIType;
using lobby::TalentPanelItemRef;
using lobby::TalentPanelLogic;
using lobby::TalentPanelRef;
namespace layout = lobby::talent_layout;

// Columns and rows count from 1. The expected places fit x = column * interval - 85 and y = -185 -
// (row - 1) * interval: column 3, row 2 at interval 234 gives 702 - 85 = 617 and -185 - 234 =
// -419. The interval grows by a fifth of the width: 320 more width adds 64, from 170 to 234.
TEST(TalentLayout, SpacingNodePlacesAndTheFourLineShapes) {
  EXPECT_FLOAT_EQ(layout::Interval(680), 170);
  EXPECT_FLOAT_EQ(layout::Interval(1000), 234);
  EXPECT_EQ(layout::NodePosition(1, 1, 170), engine::Vector2(85, -185));
  EXPECT_EQ(layout::NodePosition(2, 2, 170), engine::Vector2(255, -355));
  EXPECT_EQ(layout::NodePosition(3, 2, 234), engine::Vector2(617, -419));

  // node is the end the line leads into, rely the prerequisite it starts from; swapping them would
  // turn down into up and left into right.
  struct Case {
    engine::Vector2 node, rely;
    std::string pool;
    float width, height, rotation;
  };
  // A straight line stays 31 wide and is as long as the distance less 85, here 170 - 85; a
  // sideways one is the same shape turned by 90 degrees. A bent line is as wide as the horizontal
  // distance, 595 - 255 = 340 in the last row, and as high as the vertical distance less 85.
  const Case cases[] = {
      {{255, -355}, {255, -185}, "天赋直线", 31, 85, 0},       // below its prerequisite
      {{85, -185}, {255, -185}, "天赋直线", 31, 85, -90},      // same row, to the left
      {{425, -185}, {255, -185}, "天赋直线", 31, 85, 90},      // same row, to the right
      {{85, -355}, {255, -185}, "天赋左线", 170, 85, 0},       // down and left
      {{595, -355}, {255, -185}, "天赋右线", 340, 85, 0},      // down and right
  };
  for (const Case& c : cases) {
    const layout::LineShape s = layout::ShapeOf(c.node, c.rely);
    EXPECT_EQ(s.pool, c.pool) << c.node.x;
    EXPECT_FLOAT_EQ(s.width, c.width) << c.node.x;
    EXPECT_FLOAT_EQ(s.height, c.height) << c.node.x;
    EXPECT_FLOAT_EQ(s.rotation, c.rotation) << c.node.x;
  }
  // The arguments are the talent's id, its column and row, then the prerequisite's column and row.
  // The page tests find lines by this exact string, so a change of format breaks their lookups
  // too.
  EXPECT_EQ(layout::LineName(7, 2, 3, 2, 2), "id:7-{2,3}-{2,2}");
}

// The talent page on the built content: tab 0 holds talents 1 to 6 and 13 (which
// needs 5 and 6), tab 1 talents 7 to 12; the node container is 1000 wide.
class TalentPageTest : public vesk_test::LobbyPageWorld {
 protected:
  // SetData only requests the tree; the two steps let the end of the frame pass, and before that
  // Node() finds nothing. On failure the null goes back to the caller, whose ASSERT_NE ends the
  // test.
  TalentPanelLogic* Open() {
    TalentPanelLogic* page = lobby::OpenPage<TalentPanelRef>(UIType::天赋界面);
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    page->SetData();
    Step(2);
    return page;
  }
  // Null for an unknown id, and for every id between SetData and the build, while the map is
  // empty.
  TalentPanelItemRef* Node(TalentPanelLogic* page, int id) {
    auto it = page->allTalent.find(id);
    return it == page->allTalent.end() ? nullptr : it->second.Get();
  }
  static engine::RectTransform* Rect(engine::Component* c) { return c->GetComponent<engine::RectTransform>(); }
  void TapNode(TalentPanelLogic* page, int id) { TapOn(Node(page, id)); }
  lobby::TalentPanelInfoRef* Info(TalentPanelLogic* page) { return page->viewRef->infoP.Get(); }
  float BoxHeight(TalentPanelLogic* page) { return Info(page)->obj->rect().height; }
  void Give(int32_t id, int64_t num) { data::BackpackHandle::AddItemByItem({ItemType::Material, id, num}); }
  int64_t Owned(int32_t id) { return data::BackpackHandle::GetItemCountByType(ItemType::Material, id); }
  // Raises the level directly, without giving the player gold or stones first. The loop ends
  // because each AddTalent brings the level nearer to the highest one; a talent already there is
  // left alone.
  void Max(int32_t id) {
    while (TalentHandle::GetTalentLevel(id) < TalentHandle::GetTalentMaxLevel(id)) TalentHandle::AddTalent(id);
  }
  // New tips are expected at the front of the list; with no tip yet the result is an empty string,
  // which matches no expected toast.
  std::string NewestTip() {
    return ui::ToolControler::tipsList.empty() ? "" : ui::ToolControler::tipsList.front()->text->text();
  }
  void Learn(lobby::TalentPanelInfoRef* info) { TapOn(info->buyButton.Get()); }
};

// The second pass calls SetData on the same open page, so nodes or lines surviving from the first
// would show up as doubled child counts.
TEST_F(TalentPageTest, TheTreeIsBuiltAtTheEndOfTheFrameOnceEachTimeItOpens) {
  TalentPanelLogic* page = lobby::OpenPage<TalentPanelRef>(UIType::天赋界面);
  ASSERT_NE(page, nullptr);
  for (int opening = 0; opening < 2; ++opening) {
    page->SetData();
    // The map is emptied at once, but filled again only after frames have passed.
    EXPECT_TRUE(page->allTalent.empty());
    Step(2);
    const auto& config = *data::ConfigHandle::Config();
    ASSERT_EQ(page->allTalent.size(), config.Talent.size());
    size_t lines = 0;
    // There is one line per prerequisite, not per talent: a talent without any adds none, and 13
    // adds two.
    for (const auto& row : config.Talent) lines += row.unlockConditions.size();
    EXPECT_EQ(page->allTalentLine.size(), lines);
    EXPECT_FLOAT_EQ(page->interval, 234);
    // Earlier nodes and lines went with the rebuild.
    EXPECT_EQ(page->viewRef->con[0]->childCount(), 1 + 7) << "the line container and tab 0's nodes";
    EXPECT_EQ(page->viewRef->con2[0]->childCount(), 6);
  }
  EXPECT_EQ(Rect(Node(page, 1))->anchoredPosition(), layout::NodePosition(2, 1, 234));
  EXPECT_EQ(Rect(Node(page, 13))->anchoredPosition(), layout::NodePosition(2, 3, 234));
  EXPECT_EQ(Node(page, 7)->transform()->parent(), page->viewRef->con[1].Get());
  // Room for the box under the lowest row: the first row's 510 spare covers tab 0's
  // three rows; tab 1's fourth row needs more.
  EXPECT_FLOAT_EQ(page->viewRef->con[0]->rect().height, 234 + 185 + 510);
  // Row four lies at 185 + 3 * 234 = 887, beyond the 185 + 510 = 695 that the first row already
  // reserves, so the height becomes 234 + 887 + 510 = 1631. Tab 0's third row, at 185 + 2 * 234 =
  // 653, stays within 695, hence its smaller 929.
  EXPECT_FLOAT_EQ(page->viewRef->con[1]->rect().height, 234 + (185 + 3 * 234) + 510);

  engine::Transform* lines = page->viewRef->con2[0].Get();
  // Talent 13 stands in column 2, row 3 and this prerequisite in column 3, row 2, so the line runs
  // down and to the left. With its pivot at the top right corner, the rectangle hangs from the
  // prerequisite's own position.
  engine::Transform* bent = lines->Find("id:13-{2,3}-{3,2}");
  ASSERT_NE(bent, nullptr);
  auto* bentRect = dynamic_cast<engine::RectTransform*>(bent);
  EXPECT_EQ(bentRect->pivot(), engine::Vector2(1, 1)) << "the line bending left";
  EXPECT_EQ(bentRect->sizeDelta(), engine::Vector2(234, 234 - 85));
  EXPECT_EQ(bentRect->anchoredPosition(), layout::NodePosition(3, 2, 234));
  // Both ends are in row 1 with the talent on the right, which is the shape turned by 90 degrees.
  auto* across = dynamic_cast<engine::RectTransform*>(page->viewRef->con2[1]->Find("id:8-{2,1}-{1,1}"));
  ASSERT_NE(across, nullptr);
  EXPECT_NEAR(across->localEulerAngles().z, 90, 0.01);

  // Tab 0 shows; its tab button is the chosen one.
  EXPECT_TRUE(page->viewRef->con[0]->gameObject()->activeInHierarchy());
  EXPECT_FALSE(page->viewRef->con[1]->gameObject()->activeInHierarchy());
  // The chosen tab is marked by a button that can't be pressed, so the other one is the button to
  // tap.
  EXPECT_FALSE(page->viewRef->changeButtonList[0]->interactable());
  EXPECT_TRUE(page->viewRef->changeButtonList[1]->interactable());
  TapOn(page->viewRef->changeButtonList[1].Get());
  EXPECT_TRUE(page->viewRef->con[1]->gameObject()->activeInHierarchy());
  EXPECT_FALSE(page->viewRef->con[0]->gameObject()->activeInHierarchy());
}

// The positions are checked in mid-growth as well as at the end: rows below the box are shifted by
// its current height, not by the final 370.
TEST_F(TalentPageTest, TheBoxOpensUnderTheRowAndARowBelowMovesDownAsItGrows) {
  TalentPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  const float row2 = layout::NodePosition(1, 2, 234).y;
  TapNode(page, 1);
  // A single step catches the box part of the way open; ten more bring it to full height.
  Step();
  EXPECT_EQ(page->select.Get(), Node(page, 1));
  const float early = BoxHeight(page);
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 370);
  EXPECT_FLOAT_EQ(Rect(Node(page, 3))->anchoredPosition().y, row2 - early);
  EXPECT_FLOAT_EQ(Rect(Node(page, 2))->anchoredPosition().y, layout::NodePosition(3, 1, 234).y) << "same row stays";
  Step(10);
  EXPECT_FLOAT_EQ(BoxHeight(page), 370);
  EXPECT_FLOAT_EQ(Rect(Node(page, 3))->anchoredPosition().y, row2 - 370);
  // The box hangs 130 below the centre line of the tapped row, at -185 - 130 = -315, while jiantou
  // takes its x from the tapped node.
  EXPECT_FLOAT_EQ(Info(page)->obj->anchoredPosition().y, layout::NodePosition(2, 1, 234).y - 130);
  EXPECT_NEAR(Info(page)->jiantou->transform()->position().x, Node(page, 1)->transform()->position().x, 0.01);
  // The line into a moved node follows it.
  auto* line = dynamic_cast<engine::RectTransform*>(page->viewRef->con2[0]->Find("id:3-{1,2}-{2,1}"));
  ASSERT_NE(line, nullptr);
  // The line starts at a node that stays and ends at one that moved, so it stretches by the whole
  // box: 234 + 370 - 85 = 519.
  EXPECT_FLOAT_EQ(line->sizeDelta().y, 234 + 370 - 85);

  // Same row: refilled at once, no new growth.
  TapNode(page, 2);
  EXPECT_EQ(page->select.Get(), Node(page, 2));
  EXPECT_FLOAT_EQ(BoxHeight(page), 370);
  EXPECT_EQ(Info(page)->logic->data->id, 2);
  EXPECT_NEAR(Info(page)->jiantou->transform()->position().x, Node(page, 2)->transform()->position().x, 0.01);

  // Another row: collapsed and grown again under it; the first row no longer moves.
  TapNode(page, 5);
  EXPECT_LT(BoxHeight(page), 370);
  EXPECT_FLOAT_EQ(Rect(Node(page, 5))->anchoredPosition().y, row2);
  // Compared with the height the box has at this moment, since it is still growing. Talent 5 is in
  // the row above the box and keeps its place; 13 is in the row below and moves.
  EXPECT_FLOAT_EQ(Rect(Node(page, 13))->anchoredPosition().y, layout::NodePosition(2, 3, 234).y - BoxHeight(page));
  Step(10);
  EXPECT_FLOAT_EQ(BoxHeight(page), 370);

  // Another tab closes the box.
  page->ChangeShow(1);
  Step(10);
  // Closing clears the selection too, and the rows return to their unshifted places.
  EXPECT_EQ(page->select.Get(), nullptr);
  EXPECT_FLOAT_EQ(BoxHeight(page), 0);
  EXPECT_FALSE(Info(page)->jiantou->activeSelf());
  EXPECT_FLOAT_EQ(Rect(Node(page, 13))->anchoredPosition().y, layout::NodePosition(2, 3, 234).y);
}

TEST_F(TalentPageTest, LearningSpendsTheCostsOrToastsTheFirstShortItem) {
  // Both prerequisites must be at their highest level first, or the buy button could not be
  // pressed and no toast would appear.
  Max(5);
  Max(6);
  TalentPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  TapNode(page, 13);
  lobby::TalentPanelInfoRef* info = Info(page);
  Step(10);
  // Level 1 costs 2000 gold and 5 stones; the info shows level 1 greyed, no pip filled.
  EXPECT_EQ(info->price1NumT->text(), "<color=red>2000</color>");
  EXPECT_EQ(info->price2NumT->text(), "<color=red>5</color>");
  EXPECT_EQ(info->infoT->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
  // One character per pip, x for an active one. Learned levels fill from the front and those still
  // to learn from the back, so at level 1 of 3 the ten pips read one x, seven dots, two x.
  auto shown = [&] {
    std::string pips;
    for (auto& pip : info->levelList) pips += pip->activeSelf() ? "x" : ".";
    return pips;
  };
  EXPECT_EQ(shown(), ".......xxx") << "three empty pips at the back";

  // The toast is two translations joined, the item's name and then the word for too little.
  const std::string shortGold = ui::LocalizedTextManager::Translation("金币", 42) + ui::LocalizedTextManager::Translation("不足", 42);
  const std::string shortStone = ui::LocalizedTextManager::Translation("强化石", 42) + ui::LocalizedTextManager::Translation("不足", 42);
  Learn(info);
  EXPECT_EQ(NewestTip(), shortGold);
  // 2500 covers the 2000 gold, so the check moves on to the stones. It must look at all costs
  // before taking any, or the gold would be gone although the learning failed.
  Give(1001, 2500);
  page->UpTalent();
  Learn(info);
  EXPECT_EQ(NewestTip(), shortStone) << "the first short item in the cost's order";
  EXPECT_EQ(Owned(1001), 2500) << "nothing spent";
  EXPECT_EQ(TalentHandle::GetTalentLevel(13), 0);
  EXPECT_TRUE(sdk_.events.empty());

  Give(1006, 5);
  // The box is refilled with the data it already holds, which makes it read the stock again; the
  // price then loses its red markup.
  info->logic->SetData(*info->logic->data);
  EXPECT_EQ(info->price2NumT->text(), "5");
  Learn(info);
  EXPECT_EQ(TalentHandle::GetTalentLevel(13), 1);
  // 2500 - 2000 leaves 500, which is less than the next level's 4000, so that price is red again
  // below.
  EXPECT_EQ(Owned(1001), 500);
  EXPECT_EQ(Owned(1006), 0);
  ASSERT_EQ(sdk_.events.size(), 1u);
  EXPECT_EQ(sdk_.events[0].first, "EnhanceTalent");
  EXPECT_EQ(sdk_.events[0].second, (platform::EventLabel{{"1", "1"}}));
  EXPECT_EQ(Node(page, 13)->levelT->text(), "1/3");
  EXPECT_EQ(info->infoT->color(), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(shown(), "x.......xx");
  EXPECT_EQ(info->price1NumT->text(), "<color=red>4000</color>") << "the next level's cost";
}

TEST_F(TalentPageTest, ATalentWithTwoPrerequisitesOpensOnlyWhenBothAreAtTheirHighestLevel) {
  Give(1001, 100000);
  Give(1006, 100);
  Max(5);
  // Talent 6 gets one level, which is short of its highest. As gold and stones are plentiful, the
  // prerequisite is the only thing keeping 13 closed.
  TalentHandle::AddTalent(6);
  TalentPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  TalentPanelItemRef* node = Node(page, 13);
  EXPECT_FALSE(node->bgIHuang->gameObject()->activeSelf());
  EXPECT_FALSE(node->redPoint->activeSelf());
  TapNode(page, 13);
  Step(10);
  EXPECT_TRUE(Info(page)->buyButton->gameObject()->activeSelf()) << "shown, but not for use";
  EXPECT_FALSE(Info(page)->buyButton->interactable());

  Max(6);
  // Max changes the levels only. The two calls bring the open page up to date without rebuilding
  // it, so the node pointer taken earlier stays usable.
  page->UpTalent();
  page->UpRedPoint();
  EXPECT_TRUE(node->bgIHuang->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(node->bgIHuang->color().a, 0.3f) << "open, not learned";
  EXPECT_TRUE(node->redPoint->activeSelf());
  EXPECT_TRUE(page->viewRef->redPointList[0]->activeSelf());
  // The stock given at the start has to pay for all three levels, since nothing is added between
  // the purchases.
  for (int level = 1; level <= 3; ++level) {
    TapNode(page, 13);
    Learn(Info(page));
    EXPECT_EQ(TalentHandle::GetTalentLevel(13), level);
  }
  EXPECT_FLOAT_EQ(node->bgIHuang->color().a, 1);
  EXPECT_FALSE(node->redPoint->activeSelf()) << "at the highest level";
  EXPECT_FALSE(Info(page)->buyButton->gameObject()->activeSelf());
  EXPECT_FALSE(Info(page)->price1NumT->gameObject()->activeSelf());
  EXPECT_FALSE(Info(page)->price2NumT->gameObject()->activeSelf());
  // Both lines into 13 are gold, drawn over the dark ones.
  engine::Transform* lines = page->viewRef->con2[0].Get();
  for (const char* name : {"id:13-{2,3}-{2,2}", "id:13-{2,3}-{3,2}"}) {
    auto* line = lines->Find(name)->gameObject()->GetComponent<lobby::TalentPanelLineRef>();
    EXPECT_TRUE(line->huang->gameObject()->activeSelf()) << name;
    EXPECT_FALSE(line->hei->gameObject()->activeSelf()) << name;
  }
  // Later children are drawn over earlier ones, so a gold line has to come last to cover the dark
  // lines it crosses.
  EXPECT_EQ(lines->GetChild(lines->childCount() - 1)->gameObject()->GetComponent<lobby::TalentPanelLineRef>()->logic->data.id,
            13);
}

// A table whose first level is free and whose talent needs nothing.
TEST_F(TalentPageTest, ALevelWithoutCostsHidesBothPricesAndLearnsForFree) {
  // The loaded tables are read through a const reference, so a clone is edited and loaded back in
  // serialized form. This has to happen before Open, as the page is built from the loaded tables.
  auto tables = data::Table::Copy::Clone(*data::ConfigHandle::Config());
  for (auto& row : tables->TalentInfo) {
    if (row.id == 101) row.consume.clear();
  }
  tables->BuildIndexes();
  ASSERT_TRUE(data::ConfigHandle::DeserializeData(data::Table::WriteConfigFile(*tables)));
  TalentPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  TapNode(page, 1);
  lobby::TalentPanelInfoRef* info = Info(page);
  EXPECT_TRUE(info->buyButton->interactable());
  EXPECT_FALSE(info->price1NumT->gameObject()->activeSelf());
  EXPECT_FALSE(info->price2NumT->gameObject()->activeSelf());
  // Lets the box finish growing before its button is tapped. The backpack was given nothing, so
  // the purchase succeeds only because the cost list is empty.
  Step(10);
  Learn(info);
  EXPECT_EQ(TalentHandle::GetTalentLevel(1), 1);
  EXPECT_TRUE(info->price1NumT->gameObject()->activeSelf()) << "level 2 costs gold";
  EXPECT_FALSE(info->price2NumT->gameObject()->activeSelf()) << "one cost item: no second price";
}

}  // namespace talents
