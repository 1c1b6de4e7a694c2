#include "framework/debug/framework_monitor.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_scaler.h"
#include "framework/assets/assets_manager.h"
#include "framework/debug/framework_monitor_graph.h"
#include "framework/tasks/async_task.h"
#include "framework/time/framework_fixture.h"

using framework::FrameworkMonitor;
using framework::FrameworkMonitorUIRef;
using framework::MonitorView;
using engine::LogType;

class GameProbe : public framework::WorkBehaviour {};
VESK_REGISTER_TYPE(GameProbe, framework::WorkBehaviour);

namespace {

class MonitorTest : public vesk_test::FrameworkTest {
 protected:
  MonitorTest() {
    ui = engine::GameObject::Create("monitor")->AddComponent<FrameworkMonitorUIRef>();
    ui->Launch();
    m = ui->frameworkMonitor;
    Step(1);  // start: the graph is made
  }
  FrameworkMonitorUIRef* ui = nullptr;
  FrameworkMonitor* m = nullptr;
};

TEST_F(MonitorTest, OffByDefault) {
  EXPECT_FALSE(FrameworkMonitorUIRef::enabled);
  framework::AsyncTask::Init();
  auto* other = engine::GameObject::Create("monitor2")->AddComponent<FrameworkMonitorUIRef>();
  Step(120);
  EXPECT_EQ(other->frameworkMonitor, nullptr);
}

TEST_F(MonitorTest, PerformanceFigures) {
  ASSERT_NE(m->graph, nullptr);
  for (int i = 0; i < 10; ++i) m->UpdatePerformance(1.0f / 50);
  EXPECT_EQ(m->maxFPS, 0);
  EXPECT_TRUE(std::isinf(m->minFPS));
  m->UpdatePerformance(1.0f / 40);
  EXPECT_FLOAT_EQ(m->minFPS, 40);
  EXPECT_EQ(m->maxText, "40.00");
  m->UpdatePerformance(0);  // a frame without time changes nothing
  EXPECT_EQ(m->framesPassed, 11);
  m->framesPassed = 35999;
  m->UpdatePerformance(1.0f / 50);
  EXPECT_EQ(m->framesPassed, 10);
  EXPECT_EQ(m->fpsTotal, 0);
  FrameworkMonitor::allocatedBytes = [] { return int64_t{3} * 1048576 + 5; };
  m->UpdatePerformance(1.0f / 50);
  EXPECT_EQ(m->allocatedText, "3MB");
  EXPECT_EQ(m->memoryText, "0 MB");
  FrameworkMonitor::allocatedBytes = [] { return int64_t{0}; };
  // The inactive graph's samples stay bounded.
  for (int i = 0; i < 1200; ++i) m->UpdatePerformance(1.0f / 60);
  EXPECT_LE(m->graph->fpsInfos.size(), 1001u);
}

TEST_F(MonitorTest, ConsoleCountsFiltersClearsAndKeepsTheLatestLines) {
  engine::Debug::LogError("e");
  engine::Debug::LogAssertion("a");
  engine::Debug::LogWarning("w");
  engine::Debug::Log("hello");
  EXPECT_EQ(m->errorLabel, "<sprite=2>2");
  EXPECT_EQ(m->warningLabel, "<sprite=1>1");
  EXPECT_EQ(m->logLabel, "<sprite=0>1");
  m->DebugView();
  EXPECT_EQ(m->debugItmes.size(), 4u);

  m->DebugViewClearCallBack();
  EXPECT_TRUE(m->logs.empty());
  EXPECT_EQ(m->errorLabel, "<sprite=2>0");

  for (int i = 0; i < 1500; ++i) engine::Debug::Log("line " + std::to_string(i));
  EXPECT_EQ(m->logs.size(), FrameworkMonitor::kMaxLogs);
  EXPECT_EQ(m->logs.back().condition, "line 1499");
  EXPECT_EQ(m->debugItmes.size(), m->logs.size());

  // Lines from another thread arrive in the late pass.
  m->DebugViewClearCallBack();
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
  const std::vector<Row> rows = {
      {"发起请求:Url=http://x/save data={\"archive\":\"...\"}", "发起请求:Url=http://x/save data=<omitted>"},
      {R"(login {"uuid":"u-123","nickname":"n"})", R"(login {"uuid":<omitted>,"nickname":"n"})"},
      {"token=abc&x=1", "token=<omitted>&x=1"},
      {"plain line", "plain line"},
  };
  for (const Row& r : rows) EXPECT_EQ(FrameworkMonitor::Redact(r.in), r.out) << r.in;
}

TEST_F(MonitorTest, PagesAndPanel) {
  m->ChangeViewStatus();  // open: performance
  EXPECT_EQ(m->monitorView, MonitorView::Performance);
  EXPECT_TRUE(m->graph->isActive);
  m->ChangeBundleViewStatus(true);
  EXPECT_FALSE(m->graph->isActive);
  m->ChangeViewStatus();  // close
  EXPECT_EQ(m->monitorView, MonitorView::None);
  m->ChangeViewStatus();  // reopen on the bundle page
  EXPECT_EQ(m->monitorView, MonitorView::Bundle);
  EXPECT_FALSE(m->graph->isActive);

  framework::AssetsManager::refCount = {{"ui_main", 2}, {"ui_shop", 1}, {"hero", 3}};
  m->UpdateBundle();
  ASSERT_EQ(m->texts.size(), 3u);
  EXPECT_EQ(m->texts[0].text, "hero 引用数3");
  framework::AssetsManager::refCount.erase("hero");
  m->UpdateBundle();
  EXPECT_FALSE(m->texts[2].shown);
  EXPECT_EQ(m->texts.size(), 3u);  // rows are reused
  framework::AssetsManager::refCount.clear();
}

TEST_F(MonitorTest, ClassListCountsGameClassesOnly) {
  auto a = framework::Create<GameProbe>();
  auto b = framework::Create<GameProbe>();
  b->isActive = false;
  m->UpdateComponents();
  ASSERT_EQ(m->behaviourTexts.size(), 1u);
  EXPECT_EQ(m->behaviourTexts[0].text, "GameProbe 数量:2 运行中:1 暂停中:1");
  a->Dispose();
  b->Dispose();
}

TEST_F(MonitorTest, FloatingButtonSnapsAndIgnoresTheTapEndingADrag) {
  framework::FrameworkMonitorRelocate r;
  r.monitor = m;
  r.Layout(1080, 1920, 1);
  r.OnBeginDrag({100, 960});
  r.OnDrag({700, 1900});
  r.OnPointerUp();
  EXPECT_EQ(r.position.x, 1080 - 128);
  EXPECT_EQ(r.position.y, 960 - 64);
  r.OnPointerClick();
  EXPECT_FALSE(m->viewShown);
  r.OnPointerClick();
  EXPECT_TRUE(m->viewShown);

  engine::GameObject* go = engine::GameObject::Create("scaler");
  auto* s = go->AddComponent<engine::CanvasScaler>();
  s->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s->referenceResolution = {1080, 1920};
  s->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(framework::GetScale(540, 960, s), 0.5f);
  s->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(framework::GetScale(540, 1920, s), 1.0f);

  framework::FrameworkMonitorResize rs;
  rs.Layout(800, 1);  // 0.9 x height is below 800: the height is always 720
  EXPECT_EQ(rs.Height(0), 720);
  EXPECT_TRUE(std::isfinite(rs.Alpha(720)));
}

}  // namespace
