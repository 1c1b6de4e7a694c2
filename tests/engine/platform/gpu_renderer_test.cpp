/*
 * Draws scenes through GpuRenderer and checks two things: that the picture agrees with the
 * software renderer's, and that textures are uploaded no more often than needed. SetUp opens a
 * device of the kind given by the test parameter and skips the test if that fails. Tests then
 * build a scene from game objects, and ExpectSamePicture feeds one draw list to both renderers and
 * compares the pixels within a tolerance. Renderers in the scene get raw sprite pointers, so the
 * fixture's sprites_ must own the sprites for as long as frames are drawn.
 */
#include "engine/platform/gpu_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/volume.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "../ui/ui_test_helpers.h"
#include "support/engine_fixture.h"
#include "support/test_gpu.h"

using namespace engine;
using vesk_test::Box;
using vesk_test::ImageBox;

namespace {

constexpr int kW = 270;
constexpr int kH = 480;

// A texture with hard colour steps and an alpha edge: sampling rules show on it.
std::shared_ptr<Sprite> PatternSprite(int px, Color a, Color b, float ppu = 100) {
  auto tex = std::make_shared<Texture2D>(px, px);
  for (int y = 0; y < px; ++y) {
    for (int x = 0; x < px; ++x) {
      // Offsets are taken from texel centres, so the disc sits symmetrically in the texture: with
      // 32 pixels, column 0 gives -15.5 and column 31 gives 15.5.
      float dx = x + 0.5f - px / 2.0f, dy = y + 0.5f - px / 2.0f;
      Color c = ((x / 4 + y / 4) % 2) ? a : b;
      // Inside the disc the left quarter is half transparent and the rest opaque; outside it alpha
      // is 0. With 32 pixels the radius is 16 and columns 0 to 7 get 0.5, so blending is tested as
      // well as sampling.
      c.a = dx * dx + dy * dy < px * px / 4.0f ? (x < px / 4 ? 0.5f : 1.0f) : 0.0f;
      tex->SetPixel(x, y, c);
    }
  }
  auto s = std::make_shared<Sprite>();
  s->texture = tex;
  s->rect = {0, 0, static_cast<float>(px), static_cast<float>(px)};
  s->pixelsPerUnit = ppu;
  s->border = {px / 4.0f, px / 4.0f, px / 4.0f, px / 4.0f};
  return s;
}

struct Difference {
  double meanAbs = 0;    // over every channel, 0..255
  double farShare = 0;   // pixels off by more than 24 in a colour channel
};

// Both textures must have the same size, since the count comes from the first alone;
// ExpectSamePicture asserts that beforehand. Alpha is left out: the inner loop covers the three
// colour channels.
Difference Compare(const Texture2D& a, const Texture2D& b) {
  Difference d;
  std::size_t n = static_cast<std::size_t>(a.width()) * a.height();
  std::size_t far = 0;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int diff = std::abs(a.pixels()[i * 4 + c] - b.pixels()[i * 4 + c]);
      sum += diff;
      // A pixel is judged by its worst channel, so a shift in one colour counts as far even when
      // the other two agree. Differences of 10, 0 and 30 add 40 to the sum and mark the pixel
      // once.
      worst = std::max(worst, diff);
    }
    if (worst > 24) ++far;
  }
  d.meanAbs = sum / (n * 3.0);
  d.farShare = static_cast<double>(far) / n;
  return d;
}

enum class Device { Offscreen, Window };

class GpuBackendTest : public vesk_test::EngineTest, public ::testing::WithParamInterface<Device> {
 protected:
  GpuBackendTest() {
    eng().screen().width = kW;
    eng().screen().height = kH;
  }
  // A skip here keeps the test body from running, so tests can use gpu_ without a null check.
  // TearDown still runs after a skip, which means Close is also called on a device that did not
  // open.
  void SetUp() override {
    std::string why = device_.Open(eng(), GetParam() == Device::Window, kW, kH);
    if (!why.empty()) GTEST_SKIP() << why;
    gpu_ = device_.gpu;
    if (device_.sdlWindow) RecordProperty("renderer", device_.sdlWindow->rendererName());
  }
  void TearDown() override {
    // The device was opened with the engine, so it is closed before the base fixture tears down.
    device_.Close();
    EngineTest::TearDown();
  }

  // Both backends draw the one list the engine built for the frame.
  void ExpectSamePicture(const char* scene) {
    Display& d = Display::Get();
    // The list is held by reference and serves both renderers, so no other frame may be built
    // until the software draw is done.
    const DrawList& list = d.BuildFrame();
    ASSERT_TRUE(gpu_->DrawFrame(list));
    Texture2D gpuPicture;
    ASSERT_TRUE(gpu_->ReadPixels(gpuPicture));
    d.software().Draw(list);
    Texture2D& soft = d.screen();
    ASSERT_EQ(gpuPicture.width(), soft.width());
    ASSERT_EQ(gpuPicture.height(), soft.height());
    Difference diff = Compare(soft, gpuPicture);
    // The mean catches a slight shift over the whole picture, the share catches local errors. At
    // 270 by 480 there are 129600 pixels, so fewer than 1296 may be far off, which leaves room for
    // edge pixels that round differently.
    EXPECT_LT(diff.meanAbs, 2.0) << scene;
    EXPECT_LT(diff.farShare, 0.01) << scene;
  }

  Camera* MakeCamera(Color background) {
    GameObject* g = GameObject::Create("Main Camera");
    g->transform()->SetPosition({0, 0, -10});
    auto* cam = g->AddComponent<Camera>();
    // Half the view's height: 4.8 units over 480 rows make 100 pixels per unit. A sprite with 100
    // pixels per unit at scale 1 therefore maps one texel to one screen pixel.
    cam->SetOrthographicSize(2.4f);
    cam->SetBackgroundColor(background);
    return cam;
  }

  vesk_test::TestGpu device_;
  GpuRenderer* gpu_ = nullptr;
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

// The picture comparison runs on a display: SDL's own software renderer (the
// offscreen device) samples textures half a texel apart from both.
class GpuPictureTest : public GpuBackendTest {};

TEST_P(GpuPictureTest, WorldSceneMatchesTheSoftwarePicture) {
  MakeCamera({0.2f, 0.3f, 0.5f, 1});
  sprites_ = {PatternSprite(32, {1, 0.2f, 0.1f, 1}, {1, 1, 0.2f, 1}), PatternSprite(20, {0.1f, 0.9f, 0.3f, 1}, {0, 0, 0, 1}),
              PatternSprite(48, {0.6f, 0.2f, 0.9f, 1}, {1, 1, 1, 1}, 60)};
  // The fixed seed repeats the same scene on each run. Values inside braces are drawn left to
  // right, so adding or moving a draw changes all the sprites after it.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(-1.6f, 1.6f), y(-2.6f, 2.6f), k(0, 1);
  for (int i = 0; i < 120; ++i) {
    GameObject* g = GameObject::Create("sprite");
    // The view reaches 1.35 units sideways and 2.4 up and down, so these ranges also place sprites
    // across the picture's edges.
    g->transform()->SetPosition({x(rng), y(rng), k(rng)});
    g->transform()->SetLocalEulerAngles({0, 0, k(rng) * 360});
    g->transform()->SetLocalScale({0.6f + k(rng), 0.6f + k(rng), 1});
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->SetSprite(sprites_[static_cast<std::size_t>(i % 3)].get());
    sr->SetSortingOrder(i % 4);
    sr->SetFlipX(i % 5 == 0);
    sr->SetColor({0.5f + k(rng) / 2, 0.5f + k(rng) / 2, 0.5f + k(rng) / 2, 0.4f + k(rng) * 0.6f});
    MaterialPropertyBlock block;
    if (i % 7 == 0) block.SetInt("_Hit", 1);
    // The two overrides overlap on some sprites: 21 is divisible by 7 and leaves 1 when divided by
    // 4, so it gets both.
    if (i % 4 == 1) block.SetColor("_Color", {0.8f, 0.9f, 1, 1});
    sr->SetPropertyBlock(block);
  }
  auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
  line->SetPositions({{-1.2f, -2, 0}, {1.1f, 1.5f, 0}, {1.3f, -1.8f, 0}});
  line->startWidth = 0.08f;
  line->endWidth = 0.15f;
  line->startColor = {1, 1, 1, 0.8f};
  line->endColor = {1, 0.5f, 0, 1};
  ExpectSamePicture("sprites");

  Vignette& v = GameObject::Create("Global Volume")->AddComponent<Volume>()->profile().AddVignette();
  v.intensity = 0.7f;
  v.smoothness = 0.5f;
  v.color = {0.3f, 0, 0, 1};
  ExpectSamePicture("sprites under a vignette");
}

TEST_P(GpuPictureTest, CanvasSceneMatchesTheSoftwarePicture) {
  MakeCamera({0.1f, 0.1f, 0.1f, 1});
  sprites_ = {PatternSprite(32, {0.9f, 0.4f, 0.1f, 1}, {0.2f, 0.2f, 0.9f, 1})};
  Sprite* pattern = sprites_[0].get();
  RectTransform* canvas = vesk_test::OverlayCanvas("Canvas");
  ImageBox(canvas, "panel", {5, 5, 260, 470}, {0.3f, 0.35f, 0.4f, 1});
  Image* sliced = ImageBox(canvas, "sliced", {10, 400, 150, 60});
  sliced->SetSprite(pattern);
  sliced->type = Image::Type::Sliced;
  Image* icon = ImageBox(canvas, "icon", {170, 400, 60, 60}, {1, 1, 1, 0.7f});
  icon->SetSprite(pattern);
  // Every fill, solid and textured, from several origins.
  int i = 0;
  for (int method = 0; method < 5; ++method) {
    // The first two methods try origins 0 to 3, the other three only 0 and 2: 8 + 6 = 14 images,
    // laid out six to a row.
    for (int origin = 0; origin < 4; origin += (method < 2 ? 1 : 2)) {
      Image* f = ImageBox(canvas, "fill", {10.0f + (i % 6) * 42, 300.0f - (i / 6) * 45, 38, 38}, {0.9f, 0.9f, 0.2f, 1});
      if (i % 2) f->SetSprite(pattern);
      f->type = Image::Type::Filled;
      f->fillMethod = static_cast<Image::FillMethod>(method);
      f->fillOrigin = origin;
      f->fillClockwise = (i % 3) != 0;
      // Amounts run from 0.15 to 0.92, so each fill is partly cut and none is empty or full.
      f->SetFillAmount(0.15f + 0.11f * (i % 8));
      ++i;
    }
  }
  // A scroll view: content clipped to its viewport, under a faded group.
  Image* view = ImageBox(canvas, "view", {20, 20, 120, 150}, {0, 0, 0, 1});
  view->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  view->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.8f);
  for (int row = 0; row < 6; ++row) {
    // Items are wider than the 120-unit view and run from -15 to 173 against its height of 150, so
    // the mask has to cut on all four sides.
    Image* item = ImageBox(view->rectTransform(), "item", {-10, -15.0f + row * 32, 140, 28}, {0.2f, 0.7f, 0.3f + row * 0.1f, 1});
    if (row % 2) item->SetSprite(pattern);
  }
  // A render texture shown through a raw image.
  RenderTexture rt(64, 64, 8);
  GameObject* pg = GameObject::Create("previewCamera");
  pg->transform()->SetPosition({0, 0, -10});
  auto* preview = pg->AddComponent<Camera>();
  // Bit 5 matches the hero's layer, so this camera draws the hero and leaves out objects on other
  // layers.
  preview->SetCullingMask(1 << 5);
  preview->SetTargetTexture(&rt);
  preview->SetOrthographicSize(0.5f);
  preview->SetBackgroundColor({0, 0, 0, 0});
  preview->SetDepth(-1);
  GameObject* hero = GameObject::Create("hero");
  hero->SetLayer(5);
  hero->AddComponent<SpriteRenderer>()->SetSprite(pattern);
  auto* raw = Box(canvas, "preview", {160, 30, 96, 96})->gameObject()->AddComponent<RawImage>();
  raw->SetTexture(&rt);
  // Without a default font the label is left out and the rest of the scene is still compared.
  if (Font::Default().available()) {
    auto* label = Box(canvas, "label", {150, 200, 110, 60})->gameObject()->AddComponent<Text>();
    label->SetFontSize(22);
    label->SetText("<color=#FFD700>1234</color> 金币");
  }
  ExpectSamePicture("canvas");
  // The preview's picture is the GPU's own target, drawn the frame before as now.
  ExpectSamePicture("canvas, second frame");
}

TEST_P(GpuPictureTest, WindowFramesGoThroughTheDevice) {
  MakeCamera({0, 0, 0, 1});
  sprites_ = {PatternSprite(16, {1, 0, 0, 1}, {0, 1, 0, 1})};
  GameObject::Create("s")->AddComponent<SpriteRenderer>()->SetSprite(sprites_[0].get());
  Display& d = Display::Get();
  ASSERT_EQ(d.backend(), RenderBackend::Window);
  int before = d.framesDrawn();
  Step(2);
  EXPECT_EQ(d.framesDrawn(), before + 2);
  EXPECT_EQ(gpu_->uploads(), 1);
  // The camera's background is opaque, so a software draw would have left alpha 1 at the centre.
  EXPECT_EQ(d.screen().GetPixel(kW / 2, kH / 2).a, 0);  // nothing drawn in software
}

TEST_P(GpuBackendTest, TexturesUploadOnceAndAgainWhenChanged) {
  MakeCamera({0, 0, 0, 1});
  sprites_ = {PatternSprite(16, {1, 0, 0, 1}, {0, 1, 0, 1})};
  for (int i = 0; i < 50; ++i) {
    auto* sr = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    sr->SetSprite(sprites_[0].get());
    sr->transform()->SetPosition({i * 0.05f - 1, 0, 0});
  }
  // Fifty renderers share one texture, so a single upload shows that the cache works by texture
  // and not by sprite drawn.
  gpu_->DrawFrame(Display::Get().BuildFrame());
  int first = gpu_->uploads();
  EXPECT_EQ(first, 1);
  gpu_->DrawFrame(Display::Get().BuildFrame());
  EXPECT_EQ(gpu_->uploads(), first);
  sprites_[0]->texture->SetPixel(0, 0, {0, 0, 1, 1});
  sprites_[0]->texture->Apply();
  gpu_->DrawFrame(Display::Get().BuildFrame());
  EXPECT_EQ(gpu_->uploads(), first + 1);
  // A texture that is gone leaves the cache.
  sprites_.clear();
  // The renderers still point at the sprites just freed, so they must be inactive before the next
  // frame is built.
  for (auto* r : Renderer::All()) r->gameObject()->SetActive(false);
  for (int f = 0; f < 60; ++f) gpu_->DrawFrame(Display::Get().BuildFrame());
  EXPECT_EQ(gpu_->cachedTextures(), 0u);
}

// The result becomes the test name's suffix, as in TexturesUploadOnceAndAgainWhenChanged/Window,
// so it may hold only letters, digits and underscores.
std::string DeviceName(const ::testing::TestParamInfo<Device>& info) {
  return info.param == Device::Offscreen ? "Offscreen" : "Window";
}
INSTANTIATE_TEST_SUITE_P(Devices, GpuBackendTest, ::testing::Values(Device::Offscreen, Device::Window), DeviceName);
// A derived fixture does not inherit the base's TEST_P cases, so the upload test runs on both
// devices and the picture tests only on a window.
INSTANTIATE_TEST_SUITE_P(Devices, GpuPictureTest, ::testing::Values(Device::Window), DeviceName);

}  // namespace
