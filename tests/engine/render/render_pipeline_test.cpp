/*
 * Builds small scenes from game objects and checks the pixels that come out. RenderSceneTest fixes
 * the screen at 200 by 400 and makes cameras, sprites and images whose places can be worked out in
 * pixels by hand. RenderPipelineTest runs each of its tests once per backend, and its Draw() hides
 * the difference: software renders straight to the display's texture, while the GPU path builds a
 * frame, draws it and reads the pixels back. Two further tests use the display directly, one
 * comparing the draw list with a full sort of the sprites, the other writing a screenshot and
 * reading it again.
 */
#include "engine/render/render_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/line_renderer.h"
#include "engine/render/png.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/volume.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/test_gpu.h"

using namespace engine;

namespace {

// A sprite of one colour, `px` pixels square, 100 pixels per unit.
std::shared_ptr<Sprite> SolidSprite(Color c, int px) {
  // The sprite shares ownership of its texture, so a test has to hold only the returned pointer
  // while it draws; MakeSprite is given a raw one.
  auto tex = std::make_shared<Texture2D>(px, px);
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) tex->SetPixel(x, y, c);
  auto s = std::make_shared<Sprite>();
  s->texture = tex;
  s->rect = {0, 0, static_cast<float>(px), static_cast<float>(px)};
  return s;
}

// Alpha is not compared. The default tolerance of 0.02 is about 5 steps of an 8-bit channel, so a
// half tone passes whether it was stored as 127 or 128.
bool Near(Color a, Color b, float tol = 0.02f) {
  return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

// Software: the engine's rasteriser. Offscreen: the GPU backend over SDL's
// renderer on a surface. Window: the GPU backend in a window on a (virtual) display.
enum class Backend { Software, Offscreen, Window };

class RenderSceneTest : public vesk_test::EngineTest {
 protected:
  RenderSceneTest() {
    // SetUp opens the GPU device at this same size, and the pixel positions in the tests are
    // worked out from it.
    eng().screen().width = 200;
    eng().screen().height = 400;
  }

  // The size is half the visible height: 2 shows 4 units over 400 pixels, so the 200 pixel width
  // shows 2 units and the world origin lands at pixel (100, 200). The camera stands at z -10 so
  // that sprites near z 0 are in front of it. The blue background tells a cleared pixel from the
  // black seen when there is no camera.
  Camera* MakeCamera(float size = 2) {
    GameObject* g = GameObject::Create("Main Camera");
    g->transform()->SetPosition({0, 0, -10});
    auto* cam = g->AddComponent<Camera>();
    cam->SetOrthographicSize(size);
    cam->SetBackgroundColor({0, 0, 1, 1});
    return cam;
  }
  SpriteRenderer* MakeSprite(const char* name, Sprite* s, Vector3 pos, int order) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->SetSprite(s);
    sr->SetSortingOrder(order);
    return sr;
  }
  RectTransform* MakeOverlayCanvas() {
    GameObject* g = GameObject::Create("Canvas");
    auto* rt = g->AddComponent<RectTransform>();
    g->AddComponent<Canvas>();
    return rt;
  }
  Image* MakeImage(RectTransform* parent, const char* name, Rect r, Color c) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    // With both anchors and the pivot at the parent's lower left corner, the position and size
    // read directly as a pixel rectangle. {0, 350, 200, 50} covers rows 350 to 400, the top strip
    // of the screen, since y runs upwards.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    auto* img = g->AddComponent<Image>();
    img->SetColor(c);
    return img;
  }
};

class RenderPipelineTest : public RenderSceneTest, public ::testing::WithParamInterface<Backend> {
 protected:
  // The software case leaves gpu_ null, which is what Draw() and Drawn() test to choose their
  // path. A device that cannot open gives its reason as text, and the test is skipped with it, not
  // failed.
  void SetUp() override {
    if (GetParam() == Backend::Software) return;
    std::string why = device_.Open(eng(), GetParam() == Backend::Window, 200, 400);
    if (!why.empty()) GTEST_SKIP() << why;
    gpu_ = device_.gpu;
  }
  // Runs after a skipped or software test too, so Close() is also called when no device was
  // opened. It comes first because the device was opened on the engine that the base class then
  // tears down.
  void TearDown() override {
    device_.Close();
    EngineTest::TearDown();
  }
  // Draws one frame and returns the screen. With a GPU backend the result refers to shot_, which
  // the next call overwrites, so read the pixels, or copy a colour, before drawing again.
  Texture2D& Draw() {
    if (!gpu_) {
      Display::Get().RenderNow();
      return Display::Get().screen();
    }
    EXPECT_TRUE(gpu_->DrawFrame(Display::Get().BuildFrame()));
    EXPECT_TRUE(gpu_->ReadPixels(shot_));
    return shot_;
  }
  // A render texture's pixels as the backend drew them.
  Texture2D& Drawn(RenderTexture& rt) {
    if (!gpu_) return rt;
    // Read into a texture of its own, so looking at a render target leaves the last screen picture
    // in shot_ alone.
    EXPECT_TRUE(gpu_->ReadPixels(targetShot_, &rt));
    return targetShot_;
  }

  vesk_test::TestGpu device_;
  GpuRenderer* gpu_ = nullptr;
  Texture2D shot_, targetShot_;
};

TEST_P(RenderPipelineTest, SpritesSortByOrderAndCanvasDrawsOnTop) {
  MakeCamera();  // 4 units tall over 400 px: 100 px per unit
  auto red = SolidSprite({1, 0, 0, 1}, 100);
  auto green = SolidSprite({0, 1, 0, 1}, 100);
  // Red spans x 50 to 150 and green, half a unit to the right, 100 to 200. They overlap from 100
  // to 150, so pixel 100 shows who is on top and pixel 170 is green alone.
  MakeSprite("red", red.get(), {0, 0, 0}, 1);
  SpriteRenderer* g = MakeSprite("green", green.get(), {0.5f, 0, 0}, 0);
  RectTransform* canvas = MakeOverlayCanvas();
  MakeImage(canvas, "white", {0, 350, 200, 50}, {1, 1, 1, 1});

  Texture2D& s = Draw();
  EXPECT_TRUE(Near(s.GetPixel(100, 200), {1, 0, 0, 1}));   // red over green (higher order)
  EXPECT_TRUE(Near(s.GetPixel(170, 200), {0, 1, 0, 1}));   // green beyond red's right edge
  EXPECT_TRUE(Near(s.GetPixel(10, 10), {0, 0, 1, 1}));     // background
  EXPECT_TRUE(Near(s.GetPixel(100, 380), {1, 1, 1, 1}));   // the overlay image

  // Green goes from order 0 to 2, past red's 1, after a frame has already been drawn, so the
  // change has to reach an existing order. The grey tint multiplies the sprite: green 1 times 0.5
  // gives 0.5.
  g->SetSortingOrder(2);
  MaterialPropertyBlock block;
  block.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
  g->SetPropertyBlock(block);
  Texture2D& s2 = Draw();
  EXPECT_TRUE(Near(s2.GetPixel(100, 200), {0, 0.5f, 0, 1}));
  // With the tint alone this pixel had no red at all, so a red above 0.5 has to come from the
  // flash.
  block.SetInt("_Hit", 1);
  g->SetPropertyBlock(block);
  EXPECT_GT(Draw().GetPixel(100, 200).r, 0.5f);  // flashed towards white
}

TEST_P(RenderPipelineTest, RendererSwitchedOffAndOnDrawsOnce) {
  MakeCamera();
  auto glass = SolidSprite({1, 1, 1, 0.5f}, 100);
  SpriteRenderer* sr = MakeSprite("glass", glass.get(), {0, 0, 0}, 0);
  // Kept by value, since later draws reuse the texture. White at alpha 0.5 over blue gives (0.5,
  // 0.5, 1); a second blend would give 0.75 in red and green, far outside the tolerance.
  Color once = Draw().GetPixel(100, 200);
  sr->SetEnabled(false);
  EXPECT_TRUE(Near(Draw().GetPixel(100, 200), {0, 0, 1, 1}));
  // Enabling, deactivating and activating follow each other with no frame between, so the renderer
  // enters and leaves the list several times before it is read.
  sr->SetEnabled(true);
  sr->gameObject()->SetActive(false);
  sr->gameObject()->SetActive(true);
  EXPECT_TRUE(Near(Draw().GetPixel(100, 200), once));  // blended twice would be lighter
}

TEST_P(RenderPipelineTest, CullingMaskFlipAndRenderTextureTarget) {
  Camera* cam = MakeCamera();
  // Two texels, red on the left and green on the right. At one pixel per unit the sprite fills the
  // whole 200 pixel width, so pixel 60 lies in its left half and changes colour when the sprite is
  // mirrored.
  auto half = std::make_shared<Sprite>();
  half->texture = std::make_shared<Texture2D>(2, 1);
  half->texture->SetPixel(0, 0, {1, 0, 0, 1});
  half->texture->SetPixel(1, 0, {0, 1, 0, 1});
  half->rect = {0, 0, 2, 1};
  half->pixelsPerUnit = 1;  // 2 x 1 units
  SpriteRenderer* sr = MakeSprite("half", half.get(), {0, 0, 0}, 0);
  EXPECT_TRUE(Near(Draw().GetPixel(60, 200), {1, 0, 0, 1}));
  sr->transform()->SetLocalScale({-1, 1, 1});  // mirrored by a negative scale
  EXPECT_TRUE(Near(Draw().GetPixel(60, 200), {0, 1, 0, 1}));

  sr->gameObject()->SetLayer(5);
  // Clears only bit 5 of the mask, so the main camera skips the sprite's new layer and the
  // background shows.
  cam->SetCullingMask(~(1 << 5));
  EXPECT_TRUE(Near(Draw().GetPixel(60, 200), {0, 0, 1, 1}));

  RenderTexture rt(64, 64, 8);
  GameObject* pg = GameObject::Create("roleCamera");
  pg->transform()->SetPosition({0, 0, -10});
  auto* preview = pg->AddComponent<Camera>();
  // The opposite of the main camera's mask: this one sees layer 5 alone. Size 0.5 shows one unit
  // across the 64 pixel target, so columns 16 and 48 fall a quarter unit left and right of the
  // centre, on the two halves of the sprite, still mirrored.
  preview->SetCullingMask(1 << 5);
  preview->SetTargetTexture(&rt);
  preview->SetOrthographicSize(0.5f);
  preview->SetBackgroundColor(Color::Clear());
  // The screen picture is not needed here; the same frame also draws the render texture, and the
  // count checks that it did so just once.
  Draw();
  EXPECT_EQ(rt.drawCount, 1u);
  EXPECT_TRUE(Near(Drawn(rt).GetPixel(16, 32), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(Drawn(rt).GetPixel(48, 32), {1, 0, 0, 1}));
}

TEST_P(RenderPipelineTest, CanvasGroupFadesAndFilledImageCutsAway) {
  RectTransform* canvas = MakeOverlayCanvas();
  Image* bar = MakeImage(canvas, "bar", {0, 0, 200, 100}, {1, 1, 1, 1});
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  // A quarter of 200 pixels leaves the first 50 columns, so column 20 is filled and column 100 is
  // cut away.
  bar->SetFillAmount(0.25f);
  Image* faded = MakeImage(canvas, "faded", {0, 200, 200, 100}, {1, 1, 1, 1});
  faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Texture2D& s = Draw();
  EXPECT_TRUE(Near(s.GetPixel(20, 50), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(s.GetPixel(100, 50), {0, 0, 0, 1}));  // no camera: black under the overlay
  EXPECT_TRUE(Near(s.GetPixel(100, 250), {0.5f, 0.5f, 0.5f, 1}));
}

TEST_P(RenderPipelineTest, MaskClipsDrawingAndPointerToItsRectangle) {
  RectTransform* canvas = MakeOverlayCanvas();
  Image* view = MakeImage(canvas, "view", {0, 0, 100, 100}, {0, 0, 1, 1});
  view->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  // Placed from the view's corner, the item covers 50 to 150 on both axes, while the mask ends at
  // 100. Only the square from 50 to 100 may show.
  MakeImage(view->rectTransform(), "item", {50, 50, 100, 100}, {1, 0, 0, 1});
  Texture2D& s = Draw();
  EXPECT_TRUE(Near(s.GetPixel(75, 75), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(s.GetPixel(125, 125), {0, 0, 0, 1}));  // outside the mask
  EXPECT_TRUE(Near(s.GetPixel(25, 25), {0, 0, 0, 1}));    // the mask's own graphic hidden
  EventSystem* es = EventSystem::current();
  // Both the item and the view are hit: hiding the mask's graphic does not stop it from taking the
  // pointer. The point (125, 125) is inside the item but is cut off by the mask, for the pointer
  // as for drawing.
  ASSERT_EQ(es->RaycastAll({75, 75}).size(), 2u);
  EXPECT_TRUE(es->RaycastAll({125, 125}).empty());
}

TEST_P(RenderPipelineTest, LineAndVignetteDraw) {
  MakeCamera();
  auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
  // 0.2 units are 20 pixels, so the line covers rows 190 to 210; row 230 is background.
  line->startWidth = line->endWidth = 0.2f;
  line->startColor = line->endColor = {1, 1, 0, 1};
  EXPECT_TRUE(Near(Draw().GetPixel(100, 200), {1, 1, 0, 1}));
  EXPECT_TRUE(Near(Draw().GetPixel(100, 230), {0, 0, 1, 1}));

  auto* vol = GameObject::Create("Global Volume")->AddComponent<Volume>();
  Vignette& v = vol->profile().AddVignette();
  v.intensity = 1;
  v.color = {1, 0, 0, 1};
  Texture2D& s = Draw();
  // The background has no red, so red in the corner can only come from the vignette.
  EXPECT_GT(s.GetPixel(1, 1).r, 0.9f);         // corners go to the vignette colour
  EXPECT_TRUE(Near(s.GetPixel(100, 200), {1, 1, 0, 1}));  // the centre stays
}

// Screenshots are drawn in software whatever the window draws with.
TEST_F(RenderSceneTest, SpritesRecordInLayerOrderDistanceAndEnableOrder) {
  // Many sprites over a few or many (layer, order) pairs, at a few depths, some
  // switched off and on again (later in the enable order) and some pooled: the
  // draw list holds them in exactly the order of a full sort of their keys.
  struct Case {
    const char* name;
    int orders;  // distinct sorting orders
  };
  // With the two sorting layers used below, 3 orders give at most 6 pairs and 90 give at most 180.
  for (const Case& c : {Case{"few pairs", 3}, Case{"more pairs than buckets", 90}}) {
    SCOPED_TRACE(c.name);
    Camera* cam = MakeCamera(6);
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<SpriteRenderer*> renderers;
    unsigned seed = 17;
    // A fixed seed gives the same sequence on each run. The shift drops the low bits, which repeat
    // quickly in this kind of generator, and unsigned overflow simply wraps. From 17 the seed
    // becomes 1579902326; shifted it is 6171493, and modulo 3 the first depth is 1.
    auto next = [&](unsigned n) { return ((seed = seed * 1103515245u + 12345u) >> 8) % n; };
    for (int i = 0; i < 400; ++i) {
      // Each sprite gets its own texture although all look alike, because the texture pointer is
      // what identifies a sprite in the draw list later.
      sprites.push_back(SolidSprite({1, 1, 1, 1}, 2));
      float z = static_cast<float>(next(3));
      SpriteRenderer* sr = MakeSprite("s", sprites.back().get(), {0, 0, z}, static_cast<int>(next(c.orders)));
      if (next(4) == 0) sr->SetSortingLayerName("Front");
      renderers.push_back(sr);
    }
    for (int i = 0; i < 400; i += 7) {
      renderers[i]->SetEnabled(false);
      renderers[i]->SetEnabled(true);  // again before the list is read
    }
    // Reads the list once so that the switching below changes a list already built, not one still
    // waiting to be built.
    Display::Get().BuildFrame();
    // Switches off 37 sprites, starting 3, 14, 25; the next loop brings back every other one of
    // them, 3, 25, 47 and so on, which leaves 18 off.
    for (int i = 3; i < 400; i += 11) renderers[i]->gameObject()->SetActive(false);
    for (int i = 3; i < 400; i += 22) renderers[i]->gameObject()->SetActive(true);

    std::vector<SpriteRenderer*> expected;
    for (SpriteRenderer* r : renderers) {
      if (r->enableDelivered()) expected.push_back(r);
    }
    const Matrix4x4 view = cam->worldToCameraMatrix();
    auto layerOf = [](const Renderer* r) { return SortingLayer::GetLayerValueFromName(r->sortingLayerName()); };
    // The last key is needed because std::sort does not keep equal elements in order, and many
    // sprites share layer, order and depth.
    std::sort(expected.begin(), expected.end(), [&](const Renderer* a, const Renderer* b) {
      if (layerOf(a) != layerOf(b)) return layerOf(a) < layerOf(b);
      if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
      // Larger depth along the camera's view first.
      float za = (view * Vector4(a->transform()->position(), 1)).z;
      float zb = (view * Vector4(b->transform()->position(), 1)).z;
      if (za != zb) return za > zb;
      return a->enableOrder() < b->enableOrder();
    });
    std::vector<const Texture2D*> drawn;
    for (const DrawCommand& cmd : Display::Get().BuildFrame().commands()) {
      // Commands of other kinds also go into the list, so only the quads are compared with the
      // sprites.
      if (cmd.kind == DrawCommand::Kind::Quad) drawn.push_back(cmd.quad.texture);
    }
    // Stops here on a mismatch, so that the loop can index both lists with one counter.
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(drawn[i], expected[i]->sprite()->texture.get()) << "at " << i;
    }
    // The next case starts without these objects. The sprites are still held by their vector while
    // the renderers that use them are destroyed.
    for (SpriteRenderer* r : renderers) GameObject::DestroyImmediate(r->gameObject());
    GameObject::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(RenderSceneTest, ScreenshotRoundTripsThroughPng) {
  RectTransform* canvas = MakeOverlayCanvas();
  // Only the upper half is red, so a picture saved upside down would fail both pixel checks.
  MakeImage(canvas, "top", {0, 200, 200, 200}, {1, 0, 0, 1});
  // The process id keeps test processes running at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("vesk_shot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(Display::Get().SaveScreenshot(path));
  auto back = ReadPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 200);
  EXPECT_TRUE(Near(back->GetPixel(100, 300), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(back->GetPixel(100, 100), {0, 0, 0, 1}));
  // No temporary file may be left beside the finished one. Saving into a directory that does not
  // exist returns false and logs the failure.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_FALSE(Display::Get().SaveScreenshot((dir / "missing" / "x.png").string()));
  EXPECT_TRUE(log_.Contains("screenshot"));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderPipelineTest,
                         ::testing::Values(Backend::Software, Backend::Offscreen, Backend::Window),
                         [](const auto& info) {
                           // The returned text becomes the end of the test's name, such as
                           // ".../Software", so each value needs a name of its own.
                           switch (info.param) {
                             case Backend::Software: return "Software";
                             case Backend::Offscreen: return "Offscreen";
                             case Backend::Window: return "Window";
                           }
                           return "";
                         });

}  // namespace
