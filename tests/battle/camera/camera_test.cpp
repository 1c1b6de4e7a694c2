/*
 * Checks two battle effects on the fixture's manual clock: the vignette fade between day and night
 * stages, and the camera's glide to a target. The fade is followed through the vignette's
 * intensity and colour, and through the sound counts kept by the fixture's PlayClip hook. Under a
 * pause the two differ: the fade holds while the glide goes on.
 */
#include "battle/camera/camera_control.h"

#include <gtest/gtest.h>

#include "battle/camera/dn_time.h"
#include "tests/battle/battle_world.h"

namespace {

using battle::DNtime;
using engine::Vector3;

void ExpectColor(engine::Color c, engine::Color want) {
  EXPECT_NEAR(c.r, want.r, 1e-4f);
  EXPECT_NEAR(c.g, want.g, 1e-4f);
  EXPECT_NEAR(c.b, want.b, 1e-4f);
  EXPECT_NEAR(c.a, want.a, 1e-4f);
}

class DayNightTest : public vesk_test::BattleWorld {
 protected:
  DayNightTest() {
    engine::GameObject::Create("Global Volume")->AddComponent<engine::Volume>();
    dn = engine::GameObject::Create("DNtime")->AddComponent<DNtime>();
  }
  // Indexing a sound not yet played inserts a count of 0, so this works before the first switch.
  int switches() { return sounds["天气切换"]; }
  DNtime* dn = nullptr;
};

TEST_F(DayNightTest, AStageAppliesAtOnceOrFadesOutAndIn) {
  EXPECT_EQ(DNtime::instance, dn);
  EXPECT_EQ(dn->nowStage, -1);
  ASSERT_NE(dn->vignette(), nullptr);
  dn->SetStage(0);
  EXPECT_EQ(dn->vignette()->intensity, 0);
  EXPECT_EQ(switches(), 0);

  dn->ChangeStage(1);  // from intensity 0: one sound, on the way in
  Run(2.1);
  EXPECT_EQ(switches(), 1);
  EXPECT_FLOAT_EQ(dn->vignette()->intensity, 1);
  ExpectColor(dn->vignette()->color, {0.04f, 0.04f, 0.04f, 1});

  dn->ChangeStage(1);
  EXPECT_EQ(switches(), 1) << "the stage it has";

  dn->SetStage(2);
  dn->ChangeStage(3);  // out and in
  Run(0.9);
  EXPECT_LT(dn->vignette()->intensity, 0.1f);
  ExpectColor(dn->vignette()->color, {1, 0.2f, 0.2f, 1});  // not faded on the way out
  Run(1.2);
  // One sound from the first change plus two here, out and in; SetStage adds none.
  EXPECT_EQ(switches(), 3);
  EXPECT_FLOAT_EQ(dn->vignette()->intensity, 1);
  ExpectColor(dn->vignette()->color, {0.2f, 0.4f, 1, 1});

  // Game time: a paused battle holds the fade.
  dn->ChangeStage(0);
  framework::Time::Pause();
  Run(3);
  EXPECT_FLOAT_EQ(dn->vignette()->intensity, 1);

  // ChangeStage(0) has already set nowStage although its fade is held, so refusing 9 leaves 0.
  dn->SetStage(9);
  EXPECT_EQ(dn->nowStage, 0) << "a stage the lists lack is refused";
}

class CameraTest : public vesk_test::BattleWorld {};

TEST_F(CameraTest, TheCameraGlidesToItsTargetAlsoWhileTheGameIsPaused) {
  StartBattle();
  auto* target = engine::GameObject::Create("target")->transform();
  target->SetPosition({3, -2, 0});
  level->InitialPositionConstraint(target);
  ASSERT_NE(level->_cameraControl, nullptr);
  EXPECT_EQ(level->_cameraControl->_camera.Get(), camera);
  // The fixture's destructor lifts the pause, so it does not carry into the next test.
  framework::Time::Pause();
  Step(2);
  Vector3 early = camera->transform()->position();
  EXPECT_GT(early.x, 0);
  EXPECT_LT(early.x, 3);
  Run(0.6);
  Vector3 p = camera->transform()->position();
  EXPECT_NEAR(p.x, 3, 0.01f);
  EXPECT_NEAR(p.y, -2, 0.01f);
  // The target lies at z 0, but the camera keeps its own depth.
  EXPECT_EQ(p.z, -10);

  // A new target, as in the victory sequence.
  target->SetPosition({-4, 5, 0});
  Run(0.6);
  EXPECT_NEAR(camera->transform()->position().x, -4, 0.01f);
  EXPECT_NEAR(camera->transform()->position().y, 5, 0.01f);
}

}  // namespace
