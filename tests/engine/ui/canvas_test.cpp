/*
 * Checks how a canvas is sized from the screen: the scaler turns screen size and reference size
 * into a scale factor, and the root rectangle covers the screen in reference units. An overlay
 * canvas works in pixels; a camera canvas lies on a plane before its camera, and points go from
 * screen to world and back through that camera. The screen starts at half the reference size, so
 * the factor starts at 0.5.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class CanvasTest : public vesk_test::EngineTest {
 protected:
  CanvasTest() {
    eng().screen().width = 540;
    eng().screen().height = 960;
  }
  Canvas* MakeCanvas(const char* name, Camera* cam) {
    GameObject* g = GameObject::Create(name);
    // Kept inactive while it is put together, so that the canvas first comes alive with its camera
    // and scaler settings in place.
    g->SetActive(false);
    g->AddComponent<RectTransform>();
    auto* canvas = g->AddComponent<Canvas>();
    if (cam) {
      canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
      canvas->SetWorldCamera(cam);
    }
    auto* scaler = g->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0;
    g->SetActive(true);
    return canvas;
  }
};

TEST_F(CanvasTest, ScalerMatchesReferenceResolution) {
  CanvasScaler s;
  s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {1080, 1920};
  // The factor for width is screen width / 1080, for height screen height / 1920. Match blends
  // them on a logarithmic scale: at 0.5, the factors 1 and 0.5 give sqrt(0.5). Expand takes the
  // smaller, Shrink the larger, and a 0 x 0 screen must give 1, not zero or NaN.
  struct Case {
    Vector2 screen;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float want;
  } cases[] = {
      {{540, 960}, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
      {{1080, 960}, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 0.5f},
      {{1080, 960}, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(0.5f)},
      {{1080, 960}, CanvasScaler::ScreenMatchMode::Expand, 0, 0.5f},
      {{1080, 960}, CanvasScaler::ScreenMatchMode::Shrink, 0, 1.0f},
      {{0, 0}, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1.0f},
  };
  for (const Case& c : cases) {
    s.screenMatchMode = c.mode;
    s.matchWidthOrHeight = c.match;
    EXPECT_NEAR(s.ComputeScaleFactor(c.screen, 160), c.want, 1e-4f) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(CanvasTest, OverlayRootCoversTheScreenInReferenceUnits) {
  Canvas* canvas = MakeCanvas("Canvas", nullptr);
  auto* rt = dynamic_cast<RectTransform*>(canvas->transform());
  EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-5f);
  EXPECT_NEAR(rt->rect().width, 1080, 1e-3f);
  EXPECT_NEAR(rt->rect().height, 1920, 1e-3f);
  auto corners = rt->GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 0, 1e-3f);
  EXPECT_NEAR(corners[2].x, 540, 1e-3f);
  EXPECT_NEAR(corners[2].y, 960, 1e-3f);

  // The screen changing size refits the canvas by the next frame.
  eng().screen().width = 1080;
  eng().screen().height = 1920;
  Step();
  EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-5f);
  EXPECT_NEAR(rt->GetWorldCorners()[2].y, 1920, 1e-3f);
}

TEST_F(CanvasTest, CameraCanvasMapsScreenPointsThroughTheCamera) {
  GameObject* cg = GameObject::Create("UICamera");
  cg->transform()->SetPosition({100, 0, -10});
  auto* cam = cg->AddComponent<Camera>();
  // The view is 19.2 units high for 960 pixels, or 50 pixels a unit. The button, at 270 * 0.5 =
  // 135 pixels from the left, then lies at world x 100 + (135 - 270) / 50 = 97.3.
  cam->SetOrthographicSize(9.6f);
  Canvas* canvas = MakeCanvas("Canvas", cam);
  auto* root = dynamic_cast<RectTransform*>(canvas->transform());

  auto* button = GameObject::Create("button", root)->AddComponent<RectTransform>();
  button->SetAnchorMin({0, 0});
  button->SetAnchorMax({0, 0});
  button->SetAnchoredPosition({270, 480});  // a quarter of the reference size in

  // The button sits at a quarter of the screen in both directions.
  Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, button->position());
  EXPECT_NEAR(screen.x, 135, 1e-2f);
  EXPECT_NEAR(screen.y, 240, 1e-2f);

  Vector3 world;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(root, {135, 240}, cam, world));
  EXPECT_NEAR(world.x, button->position().x, 1e-3f);
  EXPECT_NEAR(world.y, button->position().y, 1e-3f);
  // The camera is at z -10, so 90 means a distance of 100.
  EXPECT_NEAR(world.z, 90, 1e-3f);  // the plane distance in front of the camera
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button, {135, 240}, cam));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button, {300, 240}, cam));
  EXPECT_EQ(canvas->EventCamera(), cam);
}

}  // namespace
