/*
 * Checks a scrolling list that shows a large data set with a small number of reused cells: its
 * layout on both axes, recycling, the life of its pool, and odd sizes. The fixture builds a real
 * bundle of cell templates in temporary folders, points the asset manager at it and assembles a
 * scroll view around the list component. A test sets fields on `ui`, calls Create() and then
 * Init(count, width, height), which lays the cells out. After that it scrolls with ValueChange or
 * MoveTo and reads the result from `visibleObjs`. The cells report through globals, because they
 * are instantiated from templates and cannot be handed a pointer.
 */
#include "framework/scroll/infinite_scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "engine/bundles/asset_bundle.h"
#include "engine/bundles/content_builder.h"
#include "engine/templates/template.h"
#include "engine/ui/rect_transform.h"
#include "framework/assets/assets_manager.h"
#include "framework/pool/object_pool.h"
#include "framework/tasks/async_task.h"
#include "framework/time/framework_fixture.h"
#include "support/temp_dir.h"

using framework::Axis;
using framework::Direction;
using framework::InfiniteScrollRect;
using framework::InfiniteScrollRectUIRef;

namespace {

// Calls per data index. For an index on show, `visible` is one ahead of `invisible`; for any other
// index the two are equal.
struct Counts {
  std::map<int, int> visible, invisible;
};
// Null outside a test, so a cell that is hidden late does not write into a fixture that is gone.
Counts* gCounts = nullptr;
// Cells constructed since the fixture began. It stays flat while scrolling reuses cells and rises
// when a new one has to be made.
int gMade = 0;

class ScrollTestCell : public engine::Script, public framework::IInfiniteScrollHandle {
 public:
  ScrollTestCell() { ++gMade; }
  void Visible(int32_t i) override {
    if (gCounts) ++gCounts->visible[i];
  }
  void Invisible(int32_t i) override {
    if (gCounts) ++gCounts->invisible[i];
  }
};
VESK_REGISTER_TYPE(ScrollTestCell, engine::Script);

void Write(const std::string& path, const std::string& text) {
  // The stream does not create folders, so the parent path is made first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Cell templates in a bundle: "cell" 100 by 100, "wide" 200 by 100.
const char* kBundles = R"({"bundles": [{"name": "cells.bundle", "assets": [
  {"kind": "Template", "name": "cell", "file": "cell.json"},
  {"kind": "Template", "name": "wide", "file": "wide.json"}]}]})";
// The template's inner name is "cell" for both sizes. The list finds a template by its asset name
// in the bundle, so "wide" still selects the 200 by 100 one.
std::string CellTemplate(int w, int h) {
  return R"({"name": "cell", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [)" + std::to_string(w) +
         ", " + std::to_string(h) + R"(]}}, "components": [{"type": "ScrollTestCell"}]})";
}

class ScrollListTest : public vesk_test::FrameworkTest {
 protected:
  // The counters are set before any cell can be built, and the content is built and the asset
  // manager initialised before the list exists. OnCreate is left to Create(), so that a test can
  // change fields first.
  ScrollListTest() {
    gCounts = &counts;
    gMade = 0;
    Write(src_ / "bundles.json", kBundles);
    Write(src_ / "cell.json", CellTemplate(100, 100));
    Write(src_ / "wide.json", CellTemplate(200, 100));
    auto r = engine::BuildContent(src_.path(), out_.path(), out_ / "Resources");
    // The short-circuit on an empty list avoids reading errors[0] when there is none.
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    framework::AssetsManager::useLocalBundle = true;
    framework::AssetsManager::streamingAssetsPath = out_.path();
    framework::AssetsManager::Init();

    engine::GameObject* view = engine::GameObject::Create("list");
    view->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 200});
    scroll = view->AddComponent<engine::ScrollRect>();
    engine::GameObject* content = engine::GameObject::Create("content", view->transform());
    scroll->SetContent(content->AddComponent<engine::RectTransform>());
    ui = view->AddComponent<InfiniteScrollRectUIRef>();
    ui->childItem = "cell";
  }
  ~ScrollListTest() override {
    // Cleared first, so cells torn down by the lines below no longer count. The pools then go
    // before the bundles that their templates came from.
    gCounts = nullptr;
    framework::ObjectPool::defaultObj.clear();
    framework::AssetsManager::Shutdown();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    framework::AssetsManager::streamingAssetsPath.clear();
  }
  void Create() { ui->OnCreate(); }
  // Data index -> local x, y of the shown cell.
  std::map<int, engine::Vector2> Shown() const {
    std::map<int, engine::Vector2> out;
    for (auto& [i, c] : ui->infiniteScroll->visibleObjs) {
      // The cast result is used unchecked, so each cell template needs a RectTransform, as
      // CellTemplate provides.
      auto* rt = dynamic_cast<engine::RectTransform*>(c.gameObject->transform());
      out[i] = rt->anchoredPosition();
    }
    return out;
  }
  static const framework::ObjectPool::Pool* PoolOf(const InfiniteScrollRect* l) {
    // Looks the pool up with find(), since operator[] would create an empty one and spoil the null
    // checks.
    auto it = framework::ObjectPool::defaultObj.find(l->poolName);
    return it == framework::ObjectPool::defaultObj.end() ? nullptr : &it->second;
  }
  vesk_test::TempDir src_, out_;
  Counts counts;
  engine::ScrollRect* scroll = nullptr;
  InfiniteScrollRectUIRef* ui = nullptr;
};

TEST_F(ScrollListTest, RowsFollowTheDirection) {
  Create();
  ui->Init(10, 400, 200);  // 4 per row, 2 rows fit and 1 spare
  InfiniteScrollRect* l = ui->infiniteScroll;
  EXPECT_EQ(l->column, 4);
  // 10 items at 4 per row need 3 rows (4 + 4 + 2). The window of 2 visible rows and 1 spare covers
  // them all, so all 10 cells are shown.
  EXPECT_EQ(l->totalRow, 3);
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown[8].y, shown[9].y);
  EXPECT_LT(shown[8].y, shown[4].y);  // the last row lies lowest
  // Positions refer to the cell's centre: half of the 100 wide first cell.
  EXPECT_EQ(shown[0].x, 50);
  // A vertical position of 1 is the top of the content and 0 the bottom, so each direction starts
  // at the end where index 0 lies.
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

  // A changed direction takes effect with the next Init; Create is not needed again.
  ui->direction = Direction::BottomToTop;
  ui->Init(10, 400, 200);
  shown = Shown();
  EXPECT_EQ(shown[0].y, shown[3].y);
  EXPECT_LT(shown[0].y, shown[8].y);  // index 0 sits in the bottom row
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollListTest, AHorizontalListMirrorsTheVerticalOne) {
  ui->axis = Axis::Horizontal;
  ui->direction = Direction::LeftToRight;
  Create();
  ui->Init(10, 300, 200);  // 2 per column, 5 columns, 3 visible + 1 spare
  InfiniteScrollRect* l = ui->infiniteScroll;
  EXPECT_EQ(l->row, 2);
  EXPECT_EQ(l->totalColumn, 5);
  EXPECT_EQ(l->visibleColumn, 3);
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  EXPECT_FLOAT_EQ(l->totalWidth, 500);
  auto shown = Shown();
  // 3 visible columns and 1 spare, with 2 cells each, make 8 of the 10 items.
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[1].x, shown[0].x);  // a column runs top to bottom
  EXPECT_LT(shown[1].y, shown[0].y);
  EXPECT_LT(shown[0].x, shown[2].x);
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);

  l->ValueChange({1, 0});  // the far end: columns 1 to 4
  // 5 columns less the 3 in view gives 2 as the first visible column. Item 9 lies in column 9 / 2
  // = 4 and is shown; item 0 lies in column 0 and has been recycled.
  EXPECT_EQ(l->lastStart, 2);
  EXPECT_TRUE(l->visibleObjs.count(9));
  EXPECT_FALSE(l->visibleObjs.count(0));

  ui->direction = Direction::RightToLeft;
  ui->Init(10, 300, 200);
  shown = Shown();
  EXPECT_GT(shown[0].x, shown[2].x);  // index 0 sits in the last column
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollListTest, AListStartingAtTheFarEndShowsTheCellsThere) {
  Create();
  ui->direction = Direction::BottomToTop;
  ui->Init(100, 400, 200);
  InfiniteScrollRect* l = ui->infiniteScroll;
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
  EXPECT_EQ(l->lastStart, 23);  // 25 rows, the last 2 in view
  EXPECT_TRUE(l->visibleObjs.count(0));
  EXPECT_FALSE(l->visibleObjs.count(99));
  EXPECT_EQ(static_cast<int>(l->visibleObjs.size()), 8);
}

TEST_F(ScrollListTest, UpperCentreGridIsCentred) {
  ui->childItem = "wide";
  ui->anchor = 1;
  ui->spacing = {20, 0};
  Create();
  // Two cells and a gap take 2 * 200 + 20 = 420 of the 500; three would need 640. The 80 left over
  // is split into 40 on each side, and half a cell more gives the first centre at 40 + 100 = 140.
  ui->Init(4, 500, 300);
  EXPECT_EQ(ui->infiniteScroll->column, 2);
  EXPECT_FLOAT_EQ(ui->infiniteScroll->startPos.x, 140);
}

TEST_F(ScrollListTest, ScrollingRecyclesCellsAndPairsEveryCall) {
  Create();
  ui->Init(100, 400, 300);  // 4 per row, 25 rows, 3 visible + 1 spare
  InfiniteScrollRect* l = ui->infiniteScroll;
  const int warm = gMade;
  // Scrolls from the top (1) to the bottom (0) in steps of 0.01 and back again. At no point may
  // more than 4 * (3 + 1) = 16 cells be shown.
  for (int step = 0; step <= 200; ++step) {
    float p = step <= 100 ? 1 - step / 100.0f : (step - 100) / 100.0f;
    l->ValueChange({0, p});
    EXPECT_LE(static_cast<int>(l->visibleObjs.size()), l->column * (l->visibleRow + ui->overflow));
  }
  // The whole trip ran on the cells that Init had made.
  EXPECT_EQ(gMade, warm);
  for (auto& [i, n] : counts.visible) {
    int shownNow = static_cast<int>(l->visibleObjs.count(i));
    // Reading a missing index of `invisible` inserts a 0 there, which is harmless because the loop
    // walks the other map.
    EXPECT_EQ(n, counts.invisible[i] + shownNow) << "index " << i;
  }
  // Re-laying out with another count leaves nothing of the first layout.
  ui->Init(3, 400, 300);
  EXPECT_EQ(Shown().size(), 3u);
  // Cells of the old layout may stay under the content until the frame ends, so the children are
  // counted after a step.
  Step(1);
  EXPECT_EQ(scroll->content()->childCount(), 3);
}

TEST_F(ScrollListTest, CellsComeFromTheListsOwnPoolWhichGoesWithTheList) {
  Create();
  ui->Init(100, 400, 300);  // 4 per row, 3 visible rows + 1 spare
  InfiniteScrollRect* l = ui->infiniteScroll;
  const framework::ObjectPool::Pool* pool = PoolOf(l);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->busyObjects.size(), 16u);
  // Leaves room for 4 cells beyond the 16 in use.
  EXPECT_EQ(pool->maxSize, 20);
  EXPECT_EQ(gMade, 16);  // exactly the pre-filled cells
  // The list holds one reference to the bundle however many cells it made, and Dispose gives it
  // back.
  EXPECT_EQ(framework::AssetsManager::refCount["cells.bundle"], 1);

  ui->Dispose();
  EXPECT_EQ(PoolOf(l), nullptr);
  EXPECT_EQ(framework::AssetsManager::refCount["cells.bundle"], 0);
}

TEST_F(ScrollListTest, MissingCellTemplateLeavesTheListEmpty) {
  ui->childItem = "absent";
  Create();
  ui->Init(10, 400, 300);
  InfiniteScrollRect* l = ui->infiniteScroll;
  // Scrolling and jumping must be harmless on a list that has no cell to show.
  l->ValueChange({0, 0.5f});
  l->MoveTo(5);
  EXPECT_TRUE(l->visibleObjs.empty());
  EXPECT_EQ(PoolOf(l), nullptr);
  EXPECT_TRUE(log_.Contains("absent"));
}

TEST_F(ScrollListTest, SettingsComeFromTheTemplate) {
  auto tpl = engine::Template::Parse("list", R"({"name": "list", "transform": {"type": "RectTransform"},
    "components": [{"type": "InfiniteScrollRectUIRef", "fields": {"childItem": "cell", "axis": 0, "direction": 1,
      "anchor": 2, "spacing": [3, 4], "margin": [1, 2, 5, 6], "overflow": 2}}]})");
  ASSERT_TRUE(tpl);
  auto* v = engine::Instantiate(*tpl)->GetComponent<InfiniteScrollRectUIRef>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->childItem, "cell");
  EXPECT_EQ(v->axis, Axis::Horizontal);
  EXPECT_EQ(v->direction, Direction::RightToLeft);
  EXPECT_EQ(v->anchor, 2);
  EXPECT_EQ(v->spacing, engine::Vector2(3, 4));
  // Packs the four sides into one number: 1 + 2 * 10 + 5 * 100 + 6 * 1000 = 6521. This also fixes
  // the order in the template as left, right, top, bottom.
  EXPECT_EQ(v->margin.left + v->margin.right * 10 + v->margin.top * 100 + v->margin.bottom * 1000, 6521);
  EXPECT_EQ(v->overflow, 2);
}

TEST_F(ScrollListTest, MoveToCentresAndIgnoresIndicesOutOfRange) {
  Create();
  ui->Init(100, 400, 300);
  InfiniteScrollRect* l = ui->infiniteScroll;
  auto before = Shown();
  // With 100 items the valid indices are 0 to 99, so both calls must leave the list where it was.
  l->MoveTo(-1);
  l->MoveTo(100);
  EXPECT_EQ(Shown().size(), before.size());
  EXPECT_EQ(l->lastStart, 0);
  l->MoveTo(50);  // line 12, half 1
  EXPECT_EQ(l->lastStart, 11);
  EXPECT_TRUE(l->visibleObjs.count(50));
}

TEST_F(ScrollListTest, DegenerateViewsNeverDivideByZero) {
  struct Row {
    const char* name;
    int count;
    float w, h;
  };
  // Each row drives a divisor towards zero: a 100 wide cell fits 0 times into 50, 12 items fill 3
  // rows of 100 and leave no distance to scroll in a view of 300, an empty list has no content
  // height, and the last view has no size at all.
  const std::vector<Row> rows = {
      {"cell wider than the view", 10, 50, 300},
      {"data exactly fills the view", 12, 400, 300},
      {"empty list, zero margins", 0, 400, 300},
      {"zero-sized view", 5, 0, 0},
  };
  Create();
  for (const Row& r : rows) {
    ui->Init(r.count, r.w, r.h);
    InfiniteScrollRect* l = ui->infiniteScroll;
    for (float p : {0.0f, 0.5f, 1.0f}) l->ValueChange({0, p});
    // For the empty list this asks for 0, 0 and -1, all of them out of range.
    for (int i : {0, r.count / 2, r.count - 1}) l->MoveTo(i);
    l->Refresh();
    EXPECT_TRUE(std::isfinite(l->topPercent) && std::isfinite(l->bottomPercent)) << r.name;
    EXPECT_TRUE(std::isfinite(scroll->verticalNormalizedPosition())) << r.name;
    EXPECT_GE(l->lastStart, 0) << r.name;
    for (auto& [i, pos] : Shown()) EXPECT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y)) << r.name;
  }
  // An impossible size is reported in the log and does not throw.
  EXPECT_TRUE(log_.Contains("矩形宽高异常"));
}

TEST_F(ScrollListTest, HandlersAddedBeforeCreationAreAttached) {
  std::vector<float> seen;
  // The list does not exist yet, so the component has to keep the handler and attach it in
  // OnCreate.
  ui->AddOnValueChange([&](engine::Vector2 p) { seen.push_back(p.y); });
  Create();
  // Must come before Init(100), which waits for the end of the frame through AsyncTask.
  framework::AsyncTask::Init();
  ui->Init(100);  // measures the view at the end of the frame
  EXPECT_EQ(ui->infiniteScroll->column, 0);
  Step(1);
  EXPECT_EQ(ui->width, 400);
  EXPECT_EQ(ui->infiniteScroll->column, 4);
  // Drops whatever the layout itself reported, so only the explicit change below is compared.
  seen.clear();
  ui->infiniteScroll->ValueChange({0, 0.5f});
  EXPECT_EQ(seen, std::vector<float>{0.5f});
}

}  // namespace
