/*
 * Runs one dispersion widget over three images with game time paused and checks where each image
 * stands after chosen steps. The test writes the private clocks in animDic by hand, since the
 * widget gives each image a start time between -2 and 0 and exact positions need a known start.
 */
#include "ui/widgets/anim_circular_dispersion.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "ui/ui_world.h"

namespace uidispersion {

class DispersionTest : public vesk_test::UiWorld {};

TEST_F(DispersionTest, ImagesDriftOutAlongTheCurveAndStartOver) {
  // A fixed seed makes the widget's random values the same on each run.
  engine::Random::InitState(3);
  auto* host = engine::GameObject::Create("Sparks", canvas->transform());
  host->AddComponent<engine::RectTransform>();
  std::vector<engine::Image*> images;
  for (int i = 0; i < 3; ++i) {
    auto* go = engine::GameObject::Create("Spark", host->transform());
    go->AddComponent<engine::RectTransform>()->SetLocalPosition({10.0f * i, 0, 0});
    images.push_back(go->AddComponent<engine::Image>());
  }
  auto* anim = host->AddComponent<ui::AnimCircularDispersion>();
  anim->moveObjList = {images[0], images[1], images[2]};
  anim->Radius = 100;
  // With no angular spread every target lies exactly Radius above its start, which the checks of
  // 100 rely on.
  anim->AngularRange = 0;
  anim->offsetAngular = engine::Mathf::PI / 2;  // straight up
  anim->moveCurve = engine::AnimationCurve({{0, 0}, {1, 1}});
  anim->alphaCurve = engine::AnimationCurve({{0, 1}, {1, 0}});
  anim->isIgnoringTimeScale = true;
  framework::Time::Pause();
  // The step is tiny so that animDic gets filled while the clocks hardly move.
  Step(1, 1e-6);
  ASSERT_EQ(anim->animDic.size(), 3u);
  for (const auto& d : anim->animDic) {
    EXPECT_GE(d.afterTime, -2.0f);
    EXPECT_LE(d.afterTime, 0.0f);
    EXPECT_NEAR(d.targetPosition.y - d.originalPosition.y, 100, 1e-3);
  }
  anim->animDic[1].afterTime = -1;  // still waiting: only its alpha follows the curve
  anim->animDic[0].afterTime = 0;
  Step(1, 0.5);
  // Halfway along the straight curves: 0.5 * 100 = 50 up, with alpha down from 1 to 0.5.
  EXPECT_NEAR(images[0]->transform()->localPosition().y, 50, 1e-3);
  EXPECT_NEAR(images[0]->color().a, 0.5f, 1e-3);
  EXPECT_EQ(images[1]->transform()->localPosition().y, 0);
  Step(1, 0.5);  // the cycle's end: at the target, then over again from its place
  EXPECT_NEAR(images[0]->transform()->localPosition().y, 100, 1e-3);
  EXPECT_EQ(anim->animDic[0].afterTime, 0);
  EXPECT_NEAR(anim->animDic[0].targetPosition.y, 100, 1e-3);
}

}  // namespace uidispersion
