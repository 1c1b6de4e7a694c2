// Software drawing of a battle-sized frame: 5,000 sprites under the world camera
// and 300 UI widgets (images and labels) on a canvas, at the window's size and at
// the reference resolution. Frames per second are reported as "fps".
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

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

struct Scene {
  Scene(int width, int height, int sprites, int widgets) {
    engine::Debug::SetConsoleOutput(false);
    eng.screen().width = width;
    eng.screen().height = height;
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<engine::Camera>()->SetOrthographicSize(9.6f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-6, 6), y(-10, 10);
    enemy = MakeSprite(48, {0.8f, 0.2f, 0.2f, 1});
    icon = MakeSprite(32, {0.2f, 0.6f, 0.9f, 1});
    for (int i = 0; i < sprites; ++i) {
      auto* g = engine::GameObject::Create("enemy");
      g->transform()->SetPosition({x(rng), y(rng), 0});
      auto* sr = g->AddComponent<engine::SpriteRenderer>();
      sr->SetSprite(enemy.get());
      sr->SetSortingOrder(i % 3);
    }
    auto* canvasGo = engine::GameObject::Create("Canvas");
    auto* root = canvasGo->AddComponent<engine::RectTransform>();
    canvasGo->AddComponent<engine::Canvas>();
    auto* scaler = canvasGo->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    std::uniform_real_distribution<float> ux(0, 1000), uy(0, 1850);
    for (int i = 0; i < widgets; ++i) {
      auto* g = engine::GameObject::Create("w", root);
      auto* rt = g->AddComponent<engine::RectTransform>();
      rt->SetAnchorMin({0, 0});
      rt->SetAnchorMax({0, 0});
      rt->SetAnchoredPosition({ux(rng), uy(rng)});
      rt->SetSizeDelta({80, 40});
      if (i % 3 == 2) {
        auto* t = g->AddComponent<engine::Text>();
        t->SetFontSize(24);
        t->SetText("<color=#FFD700>" + std::to_string(i * 37) + "</color>");
      } else {
        g->AddComponent<engine::Image>()->SetSprite(icon.get());
      }
    }
    eng.Step();
  }
  engine::Engine eng;
  std::shared_ptr<engine::Sprite> enemy, icon;
};

void DrawFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 5000, 300);
  engine::Display& d = engine::Display::Get();
  for (auto _ : state) {
    d.RenderNow();
    benchmark::DoNotOptimize(d.screen().pixels().data());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DrawFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
