/*
 * Checks that splitting the drawing over threads never changes the picture. FillList records a
 * repeatable mix of commands, which one thread draws as the reference and several threads then
 * draw again for an exact comparison. A second test makes a pass read the texture it is writing,
 * where order matters, and the last one runs the worker pool by itself.
 */
#include "engine/render/software_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/render/worker_pool.h"

using namespace engine;

namespace {

std::shared_ptr<Texture2D> Checker(int px) {
  auto t = std::make_shared<Texture2D>(px, px);
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) t->SetPixel(x, y, {(x % 4) / 3.0f, (y % 5) / 4.0f, 0.5f, ((x + y) % 3) / 2.0f});
  return t;
}

// Rotated, tinted, flashed and filled quads, partial clips, a partial clear and a
// vignette: everything a band boundary could cut differently.
void FillList(DrawList& list, Texture2D& screen, const Texture2D* tex) {
  // Seeded anew on each call, so every list filled within a run holds the same commands. The
  // position ranges reach 40 past a 300 by 500 screen, which puts some quads partly or wholly
  // outside.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> x(-40, 340), y(-40, 540), s(5, 90), a(0, 6.3f), k(0, 1);
  list.Reset();
  list.SetScreen(&screen);
  list.BeginPass(screen, nullptr);
  list.Clear({0.1f, 0.2f, 0.3f, 1}, Raster::Bounds(screen));
  list.Clear({0.3f, 0.1f, 0.1f, 1}, {20.5f, 33.3f, 100.2f, 77.7f});
  for (int i = 0; i < 400; ++i) {
    QuadDraw q;
    Vector2 c(x(rng), y(rng)), eu(std::cos(a(rng)), std::sin(a(rng)));
    eu *= s(rng);
    // A quarter turn of the first edge keeps the quad a rectangle; the second edge is then scaled
    // by 0.3 to 1.3.
    Vector2 ev(-eu.y, eu.x);
    ev *= k(rng) + 0.3f;
    q.corners[0] = c;
    q.corners[1] = c + ev;
    q.corners[2] = c + ev + eu;
    q.corners[3] = c + eu;
    q.texture = i % 5 == 0 ? nullptr : tex;
    q.uv = {0.1f, 0.2f, 0.7f, 0.6f};
    q.color = {k(rng), k(rng), k(rng), k(rng)};
    q.flash = i % 7 == 0 ? 0.75f : 0;
    if (i % 6 == 0) q.fill = {static_cast<FillMask::Method>(1 + i % 5), i % 4, k(rng), i % 2 == 0};
    Rect clip = i % 3 == 0 ? Rect{13.7f, 41.2f, 250.4f, 301.9f} : Raster::Bounds(screen);
    list.Quad(q, clip);
  }
  list.Vignette({{0.5f, 0, 0, 1}, 0.8f, 0.4f, {0.45f, 0.55f}}, Raster::Bounds(screen));
}

TEST(SoftwareRenderer, BandsOnManyThreadsDrawTheSingleThreadPicture) {
  auto tex = Checker(16);
  Texture2D one(300, 500), many(300, 500);
  DrawList list;
  FillList(list, one, tex.get());
  SoftwareRenderer(1).Draw(list);
  for (int threads : {2, 5, 8}) {
    // Filled again because the list names its target. It begins by clearing the whole screen, so
    // nothing of the previous thread count's picture remains.
    FillList(list, many, tex.get());
    SoftwareRenderer r(threads);
    EXPECT_EQ(r.threads(), threads);
    r.Draw(list);
    // Compared exactly, with no tolerance: a band may not even round differently.
    EXPECT_TRUE(one.pixels() == many.pixels()) << threads << " threads";
  }
}

TEST(SoftwareRenderer, PassThatSamplesItsTargetDrawsInOrder) {
  // Each quad copies the row below it upwards: only strict order gives a full ramp.
  Texture2D t(4, 64);
  DrawList list;
  list.BeginPass(t, nullptr);
  list.Clear(Color::Clear(), Raster::Bounds(t));
  list.Clear({1, 1, 1, 1}, {0, 0, 4, 1});
  for (int y = 1; y < 64; ++y) {
    QuadDraw q;
    q.corners[0] = {0, static_cast<float>(y)};
    q.corners[1] = {0, static_cast<float>(y + 1)};
    q.corners[2] = {4, static_cast<float>(y + 1)};
    q.corners[3] = {4, static_cast<float>(y)};
    q.texture = &t;
    // The height is zero, so the whole quad samples the centre of the row below: for y 1 that is
    // 0.5 / 64, the middle of row 0. White starts in row 0 and needs 63 copies in turn to reach
    // row 63; a quad drawn too early would copy the cleared colour.
    q.uv = {0, (y - 1 + 0.5f) / 64.0f, 1, 0};
    list.Quad(q, Raster::Bounds(t));
  }
  SoftwareRenderer(4).Draw(list);
  EXPECT_NEAR(t.GetPixel(2, 63).r, 1.0f, 1e-6);
}

TEST(WorkerPool, RunsEveryTaskOnceAcrossRepeatedRuns) {
  WorkerPool pool(3);
  EXPECT_EQ(pool.size(), 4);
  for (int round = 0; round < 50; ++round) {
    // The counters live for one round only, so Run() must not return before its last task has
    // finished. 97 tasks do not divide evenly among 4.
    std::vector<std::atomic<int>> hits(97);
    pool.Run(97, [&](int i) { hits[static_cast<std::size_t>(i)].fetch_add(1); });
    for (auto& h : hits) ASSERT_EQ(h.load(), 1);
  }
  pool.Run(0, [](int) { FAIL(); });
}

}  // namespace
