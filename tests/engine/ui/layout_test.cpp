/*
 * Builds small trees of boxes under a canvas, runs the layout groups on them and checks the places
 * and sizes the children get. A group reads its children's sizes, flexible shares and its own
 * padding, then writes positions and, where told to, sizes. ForceRebuildLayoutImmediate does this
 * at once; otherwise a change is taken up by the next Step.
 */
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "ui_test_helpers.h"

using namespace engine;
using vesk_test::Box;

namespace {

class LayoutTest : public vesk_test::EngineTest {
 protected:
  LayoutTest() {
    eng().screen().width = 1000;
    eng().screen().height = 1000;
    canvas_ = vesk_test::OverlayCanvas("Canvas");
  }
  // Left and top edges of a child relative to its parent's top-left corner.
  static Vector2 TopLeft(RectTransform* child) {
    auto* parent = dynamic_cast<RectTransform*>(child->parent());
    // Corner 1 is the top left, counted clockwise from the bottom left. World y grows upward, so y
    // is subtracted the other way round to give a distance down from the top. The result is in
    // layout units as long as the canvas has scale 1.
    Vector3 c = child->GetWorldCorners()[1];
    Vector3 p = parent->GetWorldCorners()[1];
    return {c.x - p.x, p.y - c.y};
  }
  RectTransform* canvas_;
};

TEST_F(LayoutTest, HorizontalGroupPlacesChildrenWithPaddingSpacingAndAlignment) {
  RectTransform* row = Box(canvas_, "row", {0, 0, 500, 100});
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // Left, right, top, bottom. The width inside is 500 - 10 - 20 = 470.
  h->padding = {10, 20, 5, 5};
  h->spacing = 4;
  h->childForceExpandWidth = false;
  h->childForceExpandHeight = false;
  RectTransform* a = Box(row, "a", {0, 0, 50, 30});
  RectTransform* hidden = Box(row, "hidden", {0, 0, 70, 30});
  hidden->gameObject()->SetActive(false);
  RectTransform* b = Box(row, "b", {0, 0, 60, 40});
  LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  EXPECT_NEAR(TopLeft(a).x, 10, 1e-3f);
  EXPECT_NEAR(TopLeft(b).x, 64, 1e-3f);  // 10 + 50 + 4; the inactive child takes no room
  EXPECT_NEAR(TopLeft(a).y, 5, 1e-3f);
  EXPECT_NEAR(h->PreferredSize(0), 10 + 50 + 4 + 60 + 20, 1e-3f);

  // Centred: the block of 114 sits in the middle of the 470 inside the padding.
  h->childAlignment = TextAnchor::MiddleCenter;
  LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  EXPECT_NEAR(TopLeft(a).x, 10 + (470 - 114) / 2.0f, 1e-3f);
  EXPECT_NEAR(TopLeft(b).y, 5 + (90 - 40) / 2.0f, 1e-3f);
}

TEST_F(LayoutTest, VerticalGroupControllingSizesShareTheSurplus) {
  RectTransform* col = Box(canvas_, "col", {0, 0, 200, 300});
  auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = true;
  v->childControlHeight = true;
  // With forced expansion off, the surplus goes to the child with a flexible height: 300 - 100 =
  // 200. The box heights of 10 do not count, because the group controls the sizes.
  v->childForceExpandHeight = false;
  RectTransform* fixed = Box(col, "fixed", {0, 0, 10, 10});
  auto* le = fixed->gameObject()->AddComponent<LayoutElement>();
  le->preferredHeight = 100;
  RectTransform* grow = Box(col, "grow", {0, 0, 10, 10});
  grow->gameObject()->AddComponent<LayoutElement>()->flexibleHeight = 1;
  LayoutRebuilder::ForceRebuildLayoutImmediate(col);
  EXPECT_NEAR(fixed->rect().height, 100, 1e-3f);
  EXPECT_NEAR(grow->rect().height, 200, 1e-3f);
  EXPECT_NEAR(grow->rect().width, 200, 1e-3f);  // width expands to the column
  EXPECT_NEAR(TopLeft(grow).y, 100, 1e-3f);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
  RectTransform* grid = Box(canvas_, "grid", {0, 0, 330, 500});
  auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
  // Three cells need 3 * 100 + 2 * 10 = 320 and fit in 330; a fourth would need 430. The next row
  // starts at 50 + 5 = 55.
  g->cellSize = {100, 50};
  g->spacing = {10, 5};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Box(grid, ("c" + std::to_string(i)).c_str(), {0, 0, 1, 1}));
  LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
  // Three columns fit in 330.
  EXPECT_NEAR(TopLeft(cells[2]).x, 220, 1e-3f);
  EXPECT_NEAR(TopLeft(cells[3]).x, 0, 1e-3f);
  EXPECT_NEAR(TopLeft(cells[3]).y, 55, 1e-3f);
  EXPECT_NEAR(cells[4]->rect().width, 100, 1e-3f);

  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  // Filling begins at the right end of the block of two columns, not of the grid: the block is 100
  // + 10 + 100 wide and stays at the left, so the first cell is at 110.
  g->startCorner = GridLayoutGroup::Corner::UpperRight;
  LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
  EXPECT_NEAR(TopLeft(cells[0]).x, 110, 1e-3f);
  EXPECT_NEAR(TopLeft(cells[1]).x, 0, 1e-3f);
  EXPECT_NEAR(TopLeft(cells[4]).y, 110, 1e-3f);
  EXPECT_NEAR(g->PreferredSize(1), 3 * 50 + 2 * 5, 1e-3f);
}

TEST_F(LayoutTest, FitterSizesContentAndChangesRelayoutByTheNextFrame) {
  RectTransform* content = Box(canvas_, "content", {0, 0, 100, 10});
  auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->spacing = 10;
  v->childForceExpandHeight = false;
  auto* fit = content->gameObject()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  RectTransform* first = Box(content, "first", {0, 0, 100, 40});
  Step();
  EXPECT_NEAR(content->rect().height, 40, 1e-3f);

  RectTransform* second = Box(content, "second", {0, 0, 100, 40});
  Step();
  // 40 + 10 + 40: adding a child was enough to mark the layout for a rebuild, with no call from
  // here.
  EXPECT_NEAR(content->rect().height, 90, 1e-3f);
  EXPECT_NEAR(TopLeft(second).y, 50, 1e-3f);

  // Nothing the layout depends on changed: a moved child stays where it was put.
  first->SetAnchoredPosition(first->anchoredPosition() + Vector2(30, 0));
  Vector2 moved = first->anchoredPosition();
  Step();
  EXPECT_EQ(first->anchoredPosition(), moved);
  // A forced rebuild puts it back.
  LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  EXPECT_NEAR(TopLeft(first).x, 0, 1e-3f);
}

}  // namespace
