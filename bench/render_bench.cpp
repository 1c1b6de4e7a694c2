// Drawing a battle-sized frame. Software: 5,000 sprites under the world camera and
// 300 UI widgets (images and labels) on a canvas, drawn by the software rasteriser
// on 1 to 8 threads (the whole frame, and the raster of a recorded frame alone).
// Window: 4,500 sprites and 300 widgets through the engine's GPU path, beside a
// bare loop of SDL_RenderCopyEx of the same quads through the same SDL renderer;
// both present every frame. The window benchmarks need a display (run them under
// xvfb-run where there is none). Frames per second are reported as "fps".
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/gpu_renderer.h"
#include "engine/platform/window_sdl.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// Draws a filled disc: opaque inside, alpha 0 in the corners, so the renderers meet both kinds of
// pixel. For 48 pixels the limit is 48 * 48 / 4 = 576, a radius of 24 around (24, 24). The sprite
// shares ownership of its texture.
std::shared_ptr<engine::Sprite> MakeSprite(int px, engine::Color c) {
  auto tex = std::make_shared<engine::Texture2D>(px, px);
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) {
      engine::Color k = c;
      k.a = ((x - px / 2) * (x - px / 2) + (y - px / 2) * (y - px / 2) < px * px / 4) ? 1.0f : 0.0f;
      tex->SetPixel(x, y, k);
    }
  auto s = std::make_shared<engine::Sprite>();
  s->texture = tex;
  s->rect = {0, 0, static_cast<float>(px), static_cast<float>(px)};
  return s;
}

// The scene; the screen is sized before it is built (the window sets it itself).
struct Scene {
  // The engine member is already constructed when this body runs. Build is a separate call so that
  // a window can be opened on the engine in between.
  explicit Scene(int width, int height) {
    engine::Debug::SetConsoleOutput(false);
    eng.screen().width = width;
    eng.screen().height = height;
  }
  void Build(int sprites, int widgets) {
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<engine::Camera>()->SetOrthographicSize(9.6f);
    // A fixed seed repeats the same scene. The positions are drawn inside braces, which fixes the
    // order of the draws: x first, then y.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-6, 6), y(-10, 10);
    enemy = MakeSprite(48, {0.8f, 0.2f, 0.2f, 1});
    icon = MakeSprite(32, {0.2f, 0.6f, 0.9f, 1});
    for (int i = 0; i < sprites; ++i) {
      auto* g = engine::GameObject::Create("enemy");
      g->transform()->SetPosition({x(rng), y(rng), 0});
      auto* sr = g->AddComponent<engine::SpriteRenderer>();
      // The renderers are handed raw pointers, so the scene's own shared pointers keep both
      // sprites alive for as long as it draws.
      sr->SetSprite(enemy.get());
      // Spreads the sprites evenly over the sorting orders 0, 1 and 2, so neighbours in creation
      // order differ and the frame needs real sorting.
      sr->SetSortingOrder(i % 3);
    }
    auto* canvasGo = engine::GameObject::Create("Canvas");
    auto* root = canvasGo->AddComponent<engine::RectTransform>();
    canvasGo->AddComponent<engine::Canvas>();
    auto* scaler = canvasGo->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Widget positions are given in this 1080 by 1920 space. The 540 by 960 screen has the same
    // proportions at half the size, so one layout serves both.
    scaler->referenceResolution = {1080, 1920};
    std::uniform_real_distribution<float> ux(0, 1000), uy(0, 1850);
    for (int i = 0; i < widgets; ++i) {
      auto* g = engine::GameObject::Create("w", root);
      auto* rt = g->AddComponent<engine::RectTransform>();
      rt->SetAnchorMin({0, 0});
      rt->SetAnchorMax({0, 0});
      rt->SetAnchoredPosition({ux(rng), uy(rng)});
      rt->SetSizeDelta({80, 40});
      // Every third widget is a label and the rest are images: 100 labels and 200 images out of
      // 300. The numbers differ from label to label; widget 2 shows 74.
      if (i % 3 == 2) {
        auto* t = g->AddComponent<engine::Text>();
        t->SetFontSize(24);
        t->SetText("<color=#FFD700>" + std::to_string(i * 37) + "</color>");
      } else {
        g->AddComponent<engine::Image>()->SetSprite(icon.get());
      }
    }
    // One step over the finished scene before any drawing is timed.
    eng.Step();
  }
  engine::Engine eng;
  // Declared after the engine, so these references are released before the engine is destroyed.
  std::shared_ptr<engine::Sprite> enemy, icon;
};

void SoftwareFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  scene.Build(5000, 300);
  engine::Display& d = engine::Display::Get();
  // Set after the scene is built and before the loop, so no timed frame runs with another thread
  // count.
  d.software().SetThreads(static_cast<int>(state.range(2)));
  for (auto _ : state) {
    d.RenderNow();
    benchmark::DoNotOptimize(d.screen().pixels().data());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time matters here: with several threads, the calling thread's CPU time would leave out the
// work done on the others.
BENCHMARK(SoftwareFrame)
    ->ArgNames({"w", "h", "threads"})
    ->Args({540, 960, 1})
    ->Args({540, 960, 8})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The recording alone (the engine's share of every backend's frame).
void FrameBuild(benchmark::State& state) {
  // Nothing is drawn in this benchmark. The difference between it and a full software frame of the
  // same size shows roughly what the raster costs.
  Scene scene(1080, 1920);
  scene.Build(5000, 300);
  engine::Display& d = engine::Display::Get();
  for (auto _ : state) benchmark::DoNotOptimize(d.BuildFrame().commands().data());
}
BENCHMARK(FrameBuild)->Unit(benchmark::kMillisecond)->UseRealTime();


// The raster alone: one recorded frame drawn again and again.
void SoftwareRaster(benchmark::State& state) {
  Scene scene(1080, 1920);
  scene.Build(5000, 300);
  engine::Display& d = engine::Display::Get();
  // A reference to the display's own list, not a copy. The loop never calls BuildFrame again, so
  // each pass draws the same commands.
  const engine::DrawList& list = d.BuildFrame();
  // A renderer of its own, so the thread count under test is independent of the one the display
  // uses.
  engine::SoftwareRenderer raster(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    raster.Draw(list);
    benchmark::DoNotOptimize(d.screen().pixels().data());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SoftwareRaster)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One window and scene per size, shared by the engine path and the bare loop.
struct WindowScene {
  // The order of these two members matters: the window is destroyed first, while the engine it was
  // opened on still exists.
  std::unique_ptr<Scene> scene;
  std::unique_ptr<engine::SdlWindow> window;
};

// Keeps one window and scene in a static slot and rebuilds them only when the size changes. The
// caller borrows the result, which stays valid until a call with another size, and must stop on
// null.
WindowScene* OpenWindowScene(benchmark::State& state, int w, int h) {
  static std::unique_ptr<WindowScene> slot;
  static std::pair<int, int> size;
  if (!slot || size != std::make_pair(w, h)) {
    // The old window closes first. Assigning the new, empty slot then destroys the old scene with
    // its engine, so two engines never exist at once.
    if (slot) slot->window.reset();
    slot = std::make_unique<WindowScene>();
    size = {w, h};
    if (!engine::DisplayAvailable()) return nullptr;
    slot->scene = std::make_unique<Scene>(w, h);
    slot->window = engine::SdlWindow::Open(slot->scene->eng, {"render bench", w, h, w, h, false});
    if (!slot->window || !slot->window->gpu()) return nullptr;
    // With vertical sync on, each present would wait for the display and the frame rate would
    // measure the refresh rate.
    SDL_RenderSetVSync(slot->window->renderer(), 0);
    slot->scene->Build(4500, 300);
  }
  if (!slot->window || !slot->window->gpu()) {
    state.SkipWithError("no display with an accelerated renderer (run under xvfb-run)");
    return nullptr;
  }
  return slot.get();
}

void WindowEngine(benchmark::State& state) {
  WindowScene* ws = OpenWindowScene(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!ws) return;
  engine::Display& d = engine::Display::Get();
  engine::GpuRenderer* gpu = ws->window->gpu();
  gpu->presentOnDraw = true;
  // Recording the frame is part of the timed work here, while the bare loop prepares its quads
  // beforehand. FrameBuild times recording alone, on a slightly larger scene.
  for (auto _ : state) gpu->DrawFrame(d.BuildFrame());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(ws->window->rendererName());
}

// The same quads, read once from the engine's frame, as plain copies.
void WindowBareCopies(benchmark::State& state) {
  WindowScene* ws = OpenWindowScene(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!ws) return;
  SDL_Renderer* r = ws->window->renderer();
  const engine::DrawList& list = engine::Display::Get().BuildFrame();
  // One SDL texture per engine texture, however many quads use it.
  std::map<const engine::Texture2D*, SDL_Texture*> textures;
  struct Copy {
    SDL_Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
  };
  std::vector<Copy> copies;
  int H = ws->scene->eng.screen().height;
  for (const engine::DrawCommand& c : list.commands()) {
    const engine::Texture2D* t = c.quad.texture;
    // Only textured quads are copied. Other commands are left out, so the "quads" counter tells
    // how much the bare loop really draws.
    if (c.kind != engine::DrawCommand::Kind::Quad || !t) continue;
    // A reference into the map: a texture seen for the first time gets a null entry, which is then
    // filled in place.
    SDL_Texture*& tex = textures[t];
    if (!tex) {
      tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width(), t->height());
      // The pitch is in bytes, at four bytes per RGBA pixel.
      SDL_UpdateTexture(tex, nullptr, t->pixels().data(), t->width() * 4);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    const engine::QuadDraw& q = c.quad;
    // Corners 0 and 2 are opposite, which is enough for an upright rectangle. A rotated quad would
    // lose its angle here.
    float x0 = q.corners[0].x, y0 = q.corners[0].y, x1 = q.corners[2].x, y1 = q.corners[2].y;
    // Texture coordinates are fractions: a width of 1 on a 48-pixel texture becomes 48 source
    // pixels.
    SDL_Rect src{static_cast<int>(q.uv.x * t->width()), static_cast<int>(q.uv.y * t->height()),
                 static_cast<int>(q.uv.width * t->width()), static_cast<int>(q.uv.height * t->height())};
    // The engine counts y upwards and SDL downwards, so the top edge becomes H - y1. On a 960-high
    // screen, a quad from y 100 to 140 lands at 820 with height 40.
    copies.push_back({tex, src, {x0, H - y1, x1 - x0, y1 - y0}});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // Flipping the y axis moved the rectangle but not its contents, so each image is flipped as
    // well to stay upright.
    for (const Copy& c : copies) SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, 0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderPresent(r);
  }
  // The renderer belongs to the shared window and lives on, so the textures are freed here. The
  // copies keep dangling handles, but only their count is read afterwards.
  for (auto& [t, tex] : textures) SDL_DestroyTexture(tex);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["quads"] = static_cast<double>(copies.size());
}

// Side by side, one size at a time, on one window.
BENCHMARK(WindowEngine)->ArgNames({"w", "h"})->Args({540, 960})->Unit(benchmark::kMillisecond)->UseRealTime();
// Benchmarks run in the order they are registered. Keeping both of one size together lets the
// second reuse the window; alternating the sizes would rebuild the scene each time.
BENCHMARK(WindowBareCopies)->ArgNames({"w", "h"})->Args({540, 960})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowEngine)->ArgNames({"w", "h"})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowBareCopies)->ArgNames({"w", "h"})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
