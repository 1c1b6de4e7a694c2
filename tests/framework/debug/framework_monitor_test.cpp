/*
 * Runs the debug monitor on the panel loaded from its content file, driving it through its
 * widgets, simulated pointer input and direct calls. The fixture parses the template, launches the
 * panel and steps one frame so that the listeners are bound before a test acts. Tests then cause
 * frames, log lines or reference counts and read back texts, visible rows and layout. Page
 * refreshes and log lines from other threads show up after a Step, while main thread log lines
 * show at once. A last fixture checks the canvas scale sums without a panel.
 */
#include "framework/debug/framework_monitor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_simulator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/assets/assets_manager.h"
#include "framework/debug/framework_monitor_graph.h"
#include "framework/tasks/async_task.h"
#include "framework/time/framework_fixture.h"

using engine::LogType;
using framework::FrameworkMonitor;
using framework::FrameworkMonitorDebugItem;
using framework::FrameworkMonitorUIRef;
using framework::MonitorView;

// Gives the class list one known game class to count. It stands outside the unnamed namespace with
// its registration, and the name registered here is the one expected in the row text.
class GameProbe : public framework::WorkBehaviour {};
VESK_REGISTER_TYPE(GameProbe, framework::WorkBehaviour);

namespace {

// The panel as the first scene carries it.
std::string PanelText() {
  // VESK_SOURCE_DIR names the source root when set. Otherwise the root is three levels above this
  // source's own directory, which depends on the path the compiler was given. If the file cannot
  // be opened the result is an empty string, and the fixture reports the failed parse.
  const char* dir = std::getenv("VESK_SOURCE_DIR");
  std::filesystem::path root = dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path() / "../../..";
  std::ifstream in(root / "content/resources/Template/FrameworkMonitor.json", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class MonitorTest : public vesk_test::FrameworkTest {
 protected:
  // Fatal assertions cannot be used in a constructor, so a template that fails to parse is
  // reported with EXPECT and the constructor returns early. The pointers then stay null, which is
  // why tests check m before using it.
  MonitorTest() {
    panelTemplate = engine::Template::Parse("FrameworkMonitor", PanelText());
    EXPECT_TRUE(panelTemplate);
    if (!panelTemplate) return;
    panel = engine::Instantiate(*panelTemplate);
    ui = panel->GetComponent<FrameworkMonitorUIRef>();
    ui->Launch();
    m = ui->frameworkMonitor;
    Step(1);  // start: listeners bound, the graph made
  }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
  // Texts of the shown rows of a list.
  static std::vector<std::string> Shown(const std::vector<engine::Ref<engine::Text>>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
      if (r && r->gameObject()->activeSelf()) out.push_back(r->text());
    }
    return out;
  }
  // Gives the titles of the active console rows in list order, so a comparison covers both the
  // filtering and the order. Null references are skipped.
  std::vector<std::string> ShownConsole() const {
    std::vector<std::string> out;
    for (const auto& r : m->debugItmes) {
      if (r && r->gameObject()->activeSelf()) out.push_back(r->title->text());
    }
    return out;
  }
  engine::Vector2 ButtonPoint() const {
    return engine::PointerSimulator::ScreenPointOf(panel->transform()->Find("button")->gameObject());
  }
  // Pointer gestures are queued and played over frames. This steps until the queue is empty, then
  // one frame more so that the effects of the last pointer step are in place before the test
  // looks.
  void Play() {
    while (engine::PointerSimulator::pendingSteps() > 0) Step(1);
    Step(1);
  }

  std::shared_ptr<engine::Template> panelTemplate;
  engine::GameObject* panel = nullptr;
  FrameworkMonitorUIRef* ui = nullptr;
  FrameworkMonitor* m = nullptr;
};

TEST_F(MonitorTest, OffByDefaultAndEveryPanelFieldIsSet) {
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(FrameworkMonitorUIRef::enabled);
  framework::AsyncTask::Init();
  // This second panel is instantiated without the Launch call the fixture makes, so it shows what
  // the default setting does: no monitor is created and the object ends up inactive.
  engine::GameObject* other = engine::Instantiate(*panelTemplate);
  Step(120);
  EXPECT_EQ(other->GetComponent<FrameworkMonitorUIRef>()->frameworkMonitor, nullptr);
  EXPECT_FALSE(other->activeSelf()) << "switched off, it neither shows nor takes taps";
  engine::Type graphic = engine::TypeRegistry::FindByName("FrameworkMonitorGraphic");
  ASSERT_NE(graphic, nullptr);
  EXPECT_TRUE(graphic->CanCreate());
  EXPECT_TRUE(graphic->IsSubclassOfOrSame(engine::TypeOf<framework::WorkBehaviour>()));

  EXPECT_TRUE(ui->text && ui->view && ui->v_performance && ui->v_component && ui->v_bundle && ui->v_debug);
  EXPECT_TRUE(ui->i_bundle && ui->i_component && ui->i_debug);
  EXPECT_TRUE(ui->viewContent && ui->componentViewContent && ui->viewDebugContent);
  EXPECT_TRUE(ui->performance && ui->component && ui->bundle && ui->debugToggle && ui->graphToggle && ui->rawImage);
  EXPECT_TRUE(ui->fps && ui->avgfps && ui->minfps && ui->maxfps && ui->memory && ui->m_allocated && ui->m_reserved &&
              ui->m_unusedReserverd);
  EXPECT_TRUE(ui->debugItem && ui->debug_ClearButton && ui->debug_CollapseToggle && ui->debug_LogToggle &&
              ui->debug_WarningToggle && ui->debug_ErrorToggle);
  EXPECT_TRUE(ui->debug_LogLable && ui->debug_WarningLable && ui->debug_ErrorLable);
  auto* item = ui->debugItem->GetComponent<FrameworkMonitorDebugItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->parent && item->self && item->title && item->content && item->image && item->toggle);
  EXPECT_EQ(log_.Count(LogType::Error), 0);
}

TEST_F(MonitorTest, PerformanceFigures) {
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->graph, nullptr);
  // Ten frames at 50 fps update the current reading but leave the extremes at their starting
  // values, 0 and infinity. The eleventh frame, at 40 fps, is the first to count for them and so
  // sets both to 40.
  for (int i = 0; i < 10; ++i) m->UpdatePerformance(1.0f / 50);
  EXPECT_EQ(m->maxFPS, 0);
  EXPECT_TRUE(std::isinf(m->minFPS));
  EXPECT_EQ(TextOf(ui->maxfps), "-");  // untouched for the first 10 frames
  EXPECT_EQ(TextOf(ui->fps), "50.00");
  m->UpdatePerformance(1.0f / 40);
  EXPECT_FLOAT_EQ(m->minFPS, 40);
  EXPECT_EQ(TextOf(ui->maxfps), "40.00");
  EXPECT_EQ(TextOf(ui->minfps), "40.00");
  m->UpdatePerformance(0);  // a frame without time changes nothing
  EXPECT_EQ(m->framesPassed, 11);
  // One more frame brings the count to 36000, where the average starts over: the count goes back
  // to 10 and the total to 0. The next frame is again number 11, so extremes are still tracked.
  m->framesPassed = 35999;
  m->UpdatePerformance(1.0f / 50);
  EXPECT_EQ(m->framesPassed, 10);
  EXPECT_EQ(m->fpsTotal, 0);
  m->UpdatePerformance(1.0f / 50);
  EXPECT_EQ(TextOf(ui->avgfps), "4.55");  // 50 over 11 frames: it starts low again

  // The real readouts: the machine has memory, and this process a heap.
  EXPECT_GT(FrameworkMonitor::systemMemoryMB(), 0);
  EXPECT_GE(FrameworkMonitor::reservedBytes(), FrameworkMonitor::unusedReservedBytes());
  // allocatedBytes is a replaceable static function, so it is put back right after the one update
  // that needs a fixed value. 3 * 1048576 + 5 bytes shows as 3MB because the remainder is dropped.
  auto saved = FrameworkMonitor::allocatedBytes;
  FrameworkMonitor::allocatedBytes = [] { return int64_t{3} * 1048576 + 5; };
  m->UpdatePerformance(1.0f / 50);
  FrameworkMonitor::allocatedBytes = saved;
  EXPECT_EQ(TextOf(ui->m_allocated), "3MB");
  EXPECT_EQ(TextOf(ui->memory), std::to_string(FrameworkMonitor::systemMemoryMB()) + " MB");

  // The inactive graph's samples stay bounded.
  for (int i = 0; i < 1200; ++i) m->UpdatePerformance(1.0f / 60);
  EXPECT_LE(m->graph->fpsInfos.size(), 1001u);
}

TEST_F(MonitorTest, ConsoleCountsColoursFiltersAndClears) {
  ASSERT_NE(m, nullptr);
  engine::Debug::LogError("e");
  engine::Debug::LogAssertion("a");
  engine::Debug::LogException(std::runtime_error("x"));
  engine::Debug::LogWarning("w");
  engine::Debug::Log("hello");
  // Errors, assertions and exceptions share one counter, so the first three lines give 3 under the
  // error label. Warnings and plain logs are counted apart.
  EXPECT_EQ(TextOf(ui->debug_ErrorLable), "<sprite=2>3");
  EXPECT_EQ(TextOf(ui->debug_WarningLable), "<sprite=1>1");
  EXPECT_EQ(TextOf(ui->debug_LogLable), "<sprite=0>1");
  ASSERT_EQ(m->debugItmes.size(), 5u);
  EXPECT_EQ(ui->viewDebugContent->gameObject()->childCount(), 5u);
  // Yellow is 235/255 and 4/255 in its green and blue parts, written out as floats so that the
  // exact colour comparison holds.
  const engine::Color red{1, 0, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, white{1, 1, 1, 1};
  EXPECT_EQ(m->debugItmes[2]->image->color(), red);
  EXPECT_EQ(m->debugItmes[3]->image->color(), yellow);
  EXPECT_EQ(m->debugItmes[4]->image->color(), white);

  ui->debugToggle->SetIsOn(true);
  ui->debug_ErrorToggle->SetIsOn(false);  // the whole error group goes
  EXPECT_EQ(ShownConsole(), (std::vector<std::string>{"w", "hello"}));
  // SetTextWithoutNotify changes the field without calling listeners, so the end of editing is
  // raised by hand. Of the two visible titles, \"hello\" contains an l and \"w\" does not.
  ui->i_debug->SetTextWithoutNotify("l");
  ui->i_debug->onEndEdit.Invoke("l");  // text and type filters combine
  EXPECT_EQ(ShownConsole(), (std::vector<std::string>{"hello"}));
  // Allowing the error group again brings back no row here, since \"e\", \"a\" and \"x\" fail the
  // text filter that is still set.
  ui->debug_ErrorToggle->SetIsOn(true);
  EXPECT_EQ(ShownConsole(), (std::vector<std::string>{"hello"}));
  ui->i_debug->SetTextWithoutNotify("");
  engine::Debug::Log("more");  // a line arriving on the console page applies the filters
  EXPECT_EQ(ShownConsole().size(), 6u);

  FrameworkMonitorDebugItem* row = m->debugItmes[0].Get();
  EXPECT_FALSE(row->content->gameObject()->activeSelf());
  row->toggle->SetIsOn(true);  // the row opens its detail
  EXPECT_TRUE(row->content->gameObject()->activeSelf());

  ui->debug_ClearButton->onClick.Invoke();
  EXPECT_TRUE(m->logs.empty());
  EXPECT_TRUE(m->debugItmes.empty());
  EXPECT_EQ(TextOf(ui->debug_ErrorLable), "<sprite=2>0");
  EXPECT_EQ(TextOf(ui->debug_LogLable), "<sprite=0>0");
  // The lists and labels are empty as soon as the button is clicked, but the row objects are
  // checked after a frame has passed.
  Step(1);
  EXPECT_EQ(ui->viewDebugContent->gameObject()->childCount(), 0u);
}

TEST_F(MonitorTest, ConsoleKeepsTheLatestLinesAndTakesOtherThreadsInTheLatePass) {
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 1500; ++i) engine::Debug::Log("line " + std::to_string(i));
  EXPECT_EQ(m->logs.size(), FrameworkMonitor::kMaxLogs);
  EXPECT_EQ(m->logs.back().condition, "line 1499");
  EXPECT_EQ(m->debugItmes.size(), m->logs.size());
  EXPECT_EQ(m->debugItmes.front()->title->text(), "line 500");
  Step(1);
  EXPECT_EQ(ui->viewDebugContent->gameObject()->childCount(), FrameworkMonitor::kMaxLogs);

  m->DebugViewClearCallBack();
  // Joining the thread proves that the line was logged before the check, so the empty list shows
  // that it is waiting. The following Step moves it into the console on the main thread.
  std::thread([] { engine::Debug::Log("from worker"); }).join();
  EXPECT_TRUE(m->logs.empty());
  Step(1);
  ASSERT_EQ(m->logs.size(), 1u);
  EXPECT_EQ(m->logs[0].condition, "from worker");
}

TEST_F(MonitorTest, ConsoleHidesArchivesTokensAndIds) {
  struct Row {
    std::string in, out;
  };
  // The rows show how far a replacement reaches: after data= the rest of the line goes, a uuid
  // loses its quoted value while the next field stays, and a token ends at the ampersand. Text
  // without such a key is returned unchanged.
  const std::vector<Row> rows = {
      {"发起请求:Url=http://x/save data={\"archive\":\"...\"}", "发起请求:Url=http://x/save data=<omitted>"},
      {R"(login {"uuid":"u-123","nickname":"n"})", R"(login {"uuid":<omitted>,"nickname":"n"})"},
      {"token=abc&x=1", "token=<omitted>&x=1"},
      {"plain line", "plain line"},
  };
  for (const Row& r : rows) EXPECT_EQ(FrameworkMonitor::Redact(r.in), r.out) << r.in;
  ASSERT_NE(m, nullptr);
  engine::Debug::Log("token=abc");
  EXPECT_EQ(m->debugItmes.back()->title->text(), "token=<omitted>");
}

TEST_F(MonitorTest, PagesFollowTheTabsAndThePanelReopensOnTheLastPage) {
  ASSERT_NE(m, nullptr);
  engine::PointerSimulator::TapAt(ButtonPoint());
  Play();
  EXPECT_TRUE(ui->view->activeSelf());
  EXPECT_EQ(m->monitorView, MonitorView::Performance);
  EXPECT_TRUE(m->graph->isActive);
  ui->bundle->SetIsOn(true);  // the tabs are one group: performance goes off
  EXPECT_FALSE(ui->v_performance->activeSelf());
  EXPECT_TRUE(ui->v_bundle->activeSelf());
  EXPECT_FALSE(m->graph->isActive);
  // Closing sets the current page to None, yet reopening gives Bundle. The last page therefore has
  // to survive outside monitorView, and the graph must stay off because its page is not the one
  // that reopens.
  m->ChangeViewStatus();  // close
  EXPECT_FALSE(ui->view->activeSelf());
  EXPECT_EQ(m->monitorView, MonitorView::None);
  m->ChangeViewStatus();  // reopen on the bundle page
  EXPECT_EQ(m->monitorView, MonitorView::Bundle);
  EXPECT_FALSE(m->graph->isActive);
  ui->graphToggle->SetIsOn(true);
  EXPECT_TRUE(m->graph->isActive);
  EXPECT_TRUE(ui->rawImage->gameObject()->activeSelf());
}

TEST_F(MonitorTest, BundleRowsAreReusedFilteredAndShownAgain) {
  ASSERT_NE(m, nullptr);
  // The entries are given out of order and expected sorted by name. refCount is static and
  // outlives the test, so it is cleared at the end to keep these bundles out of later tests.
  framework::AssetsManager::refCount = {{"ui_main", 2}, {"ui_shop", 1}, {"hero", 3}};
  m->ChangeBundleViewStatus(true);
  Step(1);  // the late pass refreshes the current page
  EXPECT_EQ(Shown(m->texts), (std::vector<std::string>{"hero 引用数3", "ui_main 引用数2", "ui_shop 引用数1"}));
  EXPECT_EQ(ui->viewContent->gameObject()->childCount(), 3u);
  ui->i_bundle->SetTextWithoutNotify("ui_");
  Step(1);
  EXPECT_EQ(Shown(m->texts), (std::vector<std::string>{"ui_main 引用数2", "ui_shop 引用数1"}));
  ui->i_bundle->SetTextWithoutNotify("UI");  // case counts: nothing matches
  Step(1);
  EXPECT_TRUE(Shown(m->texts).empty());
  ui->i_bundle->SetTextWithoutNotify("");
  Step(1);
  EXPECT_EQ(Shown(m->texts).size(), 3u);
  EXPECT_EQ(ui->viewContent->gameObject()->childCount(), 3u);  // rows are reused
  framework::AssetsManager::refCount.clear();
}

TEST_F(MonitorTest, ClassListCountsGameClassesOnly) {
  ASSERT_NE(m, nullptr);
  auto a = framework::Create<GameProbe>();
  auto b = framework::Create<GameProbe>();
  // An inactive behaviour still exists, so it counts in the total of 2 but as paused, leaving one
  // running and one paused.
  b->isActive = false;
  m->UpdateComponents();
  EXPECT_EQ(Shown(m->behaviourTexts), (std::vector<std::string>{"GameProbe 数量:2 运行中:1 暂停中:1"}));
  ui->i_component->SetTextWithoutNotify("Other");
  m->UpdateComponents();
  EXPECT_TRUE(Shown(m->behaviourTexts).empty());
  a->Dispose();
  b->Dispose();
}

TEST_F(MonitorTest, FloatingButtonSnapsToAnEdgeAndTheNextTapStillToggles) {
  ASSERT_NE(m, nullptr);
  auto* button = dynamic_cast<engine::RectTransform*>(panel->transform()->Find("button"));
  ASSERT_NE(button, nullptr);
  // The button follows the pointer from where the drag began.
  engine::PointerSimulator::Drag(ButtonPoint(), {900, 1919}, 20);
  Play();
  EXPECT_EQ(button->anchoredPosition(), engine::Vector2(1080 - 128, 960 - 64));  // right edge, below the top
  EXPECT_FALSE(ui->view->activeSelf());  // a drag is no tap
  // x = 300 lies left of the middle at 540, so the button goes to the left edge at 0. Dropping at
  // the very bottom must not take it below -896.
  engine::PointerSimulator::Drag(ButtonPoint(), {300, 0}, 20);
  Play();
  EXPECT_EQ(button->anchoredPosition().x, 0);
  EXPECT_GE(button->anchoredPosition().y, 64 - 960);
  EXPECT_FALSE(ui->view->activeSelf());
  // A finished drag must not leave anything behind that swallows the next tap, so this tap has to
  // open the panel.
  engine::PointerSimulator::TapAt(ButtonPoint());
  Play();
  EXPECT_TRUE(ui->view->activeSelf());
}

TEST_F(MonitorTest, ResizeHandleSetsThePanelHeightAndAlpha) {
  ASSERT_NE(m, nullptr);
  m->ChangeViewStatus();
  Step(1);
  auto* view = dynamic_cast<engine::RectTransform*>(ui->view->transform());
  auto* bg = ui->view->GetComponent<engine::Image>();
  engine::GameObject* handle = ui->view->transform()->Find("resize")->gameObject();
  const engine::Vector2 at = engine::PointerSimulator::ScreenPointOf(handle);
  // The height runs from the top of the 1920 high screen down to the pointer, so releasing at 420
  // gives 1500.
  engine::PointerSimulator::Drag(at, {at.x, 1920 - 1500});
  Play();
  EXPECT_FLOAT_EQ(view->rect().height, 1500);
  // The alpha grows with the height from 64 of 255 at 800. Here 700 * 170 / 928 is about 128.2,
  // plus 64 makes 192.2, and divided by 255 gives about 0.754.
  EXPECT_NEAR(bg->color().a, ((1500 - 800) * 170 / (0.9f * 1920 - 800) + 64) / 255, 1e-4);
  engine::PointerSimulator::Drag(engine::PointerSimulator::ScreenPointOf(handle), {at.x, 1900});
  Play();
  EXPECT_FLOAT_EQ(view->rect().height, 800);  // never below 800
  EXPECT_NEAR(bg->color().a, 64.0f / 255, 1e-4);
}

TEST_F(MonitorTest, OnAScreenBelow800By09EveryDragGivesThatHeight) {
  ASSERT_NE(m, nullptr);
  panel->SetActive(false);
  // The screen is made small before the second panel is instantiated, so its limits come from 800
  // rather than 1920. The upper limit, 0.9 * 800 = 720, is then below the usual minimum of 800 and
  // decides the height for each pointer position tried.
  eng().screen().width = 600;
  eng().screen().height = 800;
  engine::GameObject* small = engine::Instantiate(*panelTemplate);
  auto* ui2 = small->GetComponent<FrameworkMonitorUIRef>();
  ui2->Launch();
  ui2->view->SetActive(true);
  Step(2);
  auto* rs = ui2->view->transform()->Find("resize")->gameObject()->GetComponent<framework::FrameworkMonitorResize>();
  ASSERT_NE(rs, nullptr);
  EXPECT_FLOAT_EQ(rs->maxY, 720);
  for (float y : {0.0f, 400.0f, 790.0f}) EXPECT_FLOAT_EQ(rs->Height(y), 720) << y;
  EXPECT_TRUE(std::isfinite(rs->Alpha(720)));
}

class MonitorScaleTest : public vesk_test::EngineTest {};

TEST_F(MonitorScaleTest, CanvasScalerMaths) {
  engine::GameObject* go = engine::GameObject::Create("scaler");
  auto* s = go->AddComponent<engine::CanvasScaler>();
  using M = engine::CanvasScaler::ScreenMatchMode;
  EXPECT_FLOAT_EQ(framework::GetScale(540, 960, s), 1.0f);  // constant pixel size
  s->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s->referenceResolution = {1080, 1920};
  struct Row {
    M mode;
    float match, w, h, scale;
  };
  // At 2160 x 960 the width ratio is 2 and the height ratio 0.5. A match of 0.5 blends them by
  // logarithm, giving 1.0 where a plain average would give 1.25. Expand takes the smaller ratio
  // and Shrink the larger.
  const std::vector<Row> rows = {
      {M::MatchWidthOrHeight, 1, 540, 960, 0.5f}, {M::MatchWidthOrHeight, 0, 2160, 960, 2.0f},
      {M::MatchWidthOrHeight, 0.5f, 2160, 960, 1.0f}, {M::Expand, 0, 2160, 960, 0.5f},
      {M::Shrink, 0, 2160, 960, 2.0f},
  };
  for (const Row& r : rows) {
    s->screenMatchMode = r.mode;
    s->matchWidthOrHeight = r.match;
    EXPECT_FLOAT_EQ(framework::GetScale(r.w, r.h, s), r.scale) << static_cast<int>(r.mode) << " " << r.match;
  }
  // No such mode exists, so the call must throw instead of returning some default scale.
  s->screenMatchMode = static_cast<M>(7);
  EXPECT_THROW(framework::GetScale(540, 960, s), std::out_of_range);
}

}  // namespace
