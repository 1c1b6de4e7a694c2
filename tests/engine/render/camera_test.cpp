/*
 * Checks a camera's conversions between world, screen and viewport, its use of a target texture's
 * size, and how the camera list and stack treat cameras that are disabled or destroyed. Each test
 * builds its cameras on fresh game objects and compares with values worked out by hand.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class CameraTest : public vesk_test::EngineTest {};

TEST_F(CameraTest, ConvertsBetweenWorldScreenAndViewport) {
  eng().screen().width = 1080;
  eng().screen().height = 1920;
  GameObject* g = GameObject::Create("Main Camera");
  g->SetTag("MainCamera");
  g->transform()->SetPosition({10, 20, -10});
  auto* cam = g->AddComponent<Camera>();
  cam->SetOrthographicSize(8);
  EXPECT_EQ(Camera::main(), cam);

  Vector3 centre = cam->WorldToScreenPoint({10, 20, 0});
  // The camera's own x and y land on the middle of the screen, and z is the distance from the
  // camera: 0 - (-10) = 10.
  EXPECT_NEAR(centre.x, 540, 1e-3f);
  EXPECT_NEAR(centre.y, 960, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-3f);
  // 16 world units span the screen's height: the top edge is 8 above.
  Vector3 top = cam->WorldToScreenPoint({10, 28, 0});
  EXPECT_NEAR(top.y, 1920, 1e-2f);
  Vector3 vp = cam->WorldToViewportPoint({10 + 8 * 1080.0f / 1920.0f, 20, 0});
  EXPECT_NEAR(vp.x, 1, 1e-4f);

  Vector3 back = cam->ScreenToWorldPoint({0, 0, 10});
  // At 1920 / 16 = 120 pixels per unit the screen is 9 units wide, so its left edge is 4.5 from
  // the centre.
  EXPECT_NEAR(back.x, 10 - 4.5f, 1e-3f);
  EXPECT_NEAR(back.y, 12, 1e-3f);
  EXPECT_NEAR(back.z, 0, 1e-3f);
}

TEST_F(CameraTest, TargetTextureSetsPixelSizeAndDisabledCamerasAreNotListed) {
  RenderTexture rt(512, 512, 8);
  auto* cam = GameObject::Create("roleCamera")->AddComponent<Camera>();
  cam->SetTargetTexture(&rt);
  EXPECT_EQ(cam->pixelWidth(), 512);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 256, 1e-3f);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::allCamerasCount(), 0);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, StackHoldsOverlaysWeakly) {
  auto* base = GameObject::Create("base")->AddComponent<Camera>();
  GameObject* og = GameObject::Create("ui");
  auto* overlay = og->AddComponent<Camera>();
  overlay->SetRenderType(CameraRenderType::Overlay);
  base->cameraStack().emplace_back(overlay);
  Object::DestroyImmediate(og);
  // Destroying the overlay does not shrink the stack: its entry stays and reads as null, so code
  // walking the stack must check each one.
  ASSERT_EQ(base->cameraStack().size(), 1u);
  EXPECT_EQ(base->cameraStack()[0], nullptr);
}

}  // namespace
