/*
 * Exercises the frame rate graph on its pixel buffer, with no image to show it on. The tests call
 * the mapping from a frame rate to a texture row, the line drawing and the sample redraw directly,
 * then count pixels of one colour in m_Pixels. Line tests first copy m_PixelsBg over m_Pixels, so
 * earlier drawing does not count.
 */
#include "framework/debug/framework_monitor_graph.h"

#include <gtest/gtest.h>

#include <random>

#include "framework/time/framework_fixture.h"

using framework::FrameworkMonitorGraph;

namespace {

class GraphTest : public vesk_test::FrameworkTest {
 protected:
  GraphTest() {
    graph = framework::Create<FrameworkMonitorGraph>();
    graph->Init(nullptr);
  }
  ~GraphTest() override { graph->Dispose(); }
  int Painted(FrameworkMonitorGraph::Rgba c) const {
    int n = 0;
    for (const auto& p : graph->m_Pixels) n += p == c;
    return n;
  }
  std::shared_ptr<FrameworkMonitorGraph> graph;
};

TEST_F(GraphTest, PlotSpaceClampsToTheTexture) {
  struct Row {
    float fps;
    float y;
  };
  // The rows fit y = 3 * fps + 1.5 held within 0 and 449: 10 gives 31.5, -5 would give -13.5 and
  // becomes 0, 150 would give 451.5 and becomes 449.
  for (const Row& r : std::vector<Row>{{0, 1.5f}, {10, 31.5f}, {-5, 0}, {150, 449}, {1e9f, 449}}) {
    EXPECT_FLOAT_EQ(graph->PlotSpace(0, 0, r.fps).y, r.y) << r.fps;
  }
  EXPECT_EQ(graph->PlotSpace(0, 0, NAN).y, 0);
}

TEST_F(GraphTest, LinesStayInsideTheBuffer) {
  graph->m_Pixels = graph->m_PixelsBg;
  graph->DrawLine({10, 10}, {10.5f, 200}, graph->fpsColor);  // y-major, fine
  EXPECT_GT(Painted(graph->fpsColor), 0);
  graph->m_Pixels = graph->m_PixelsBg;
  graph->DrawLine({10.2f, 10}, {10.7f, 10.1f}, graph->fpsColor);  // same column: nothing
  EXPECT_EQ(Painted(graph->fpsColor), 0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-5000, 5000);
  for (int i = 0; i < 300; ++i) graph->DrawLine({d(rng), d(rng)}, {d(rng), d(rng)}, graph->avgColor);
  EXPECT_EQ(graph->m_Pixels.size(), graph->m_PixelsBg.size());
}

TEST_F(GraphTest, SamplesDrawAndResetAfterAThousand) {
  graph->Update();
  EXPECT_EQ(graph->m_Pixels, graph->m_PixelsBg);  // no samples: background and guides only
  // 1001 is one past a thousand, so the same Update has to draw the samples and then empty the
  // list.
  for (int i = 0; i < 1001; ++i) graph->fpsInfos.push_back({60, 59});
  graph->Update();
  EXPECT_GT(Painted(graph->fpsColor), 0);
  EXPECT_TRUE(graph->fpsInfos.empty());
  EXPECT_EQ(graph->m_Texture->width(), graph->m_WidthPixels);
}

}  // namespace
