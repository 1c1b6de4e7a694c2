/*
 * Checks the animator that plays baked clips by writing a frame number to a renderer, along with
 * its shared clip tables and end events. A clip table is loaded by hash when the component is
 * created, Play picks a clip from it, and each engine step then writes the "_Frame" property that
 * the tests read back. The loader is a static hook, replaced for each test by one that serves a
 * small table and records what was asked for. A step shows the time reached before it, so the
 * first step after Play shows the clip's first frame.
 */
#include "framework/animation/animator_gpu.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "framework/core/lifecycle.h"
#include "framework/time/framework_fixture.h"

using framework::AnimationShared;
using framework::AnimatorGPU;

namespace {

// Both frame numbers are inclusive: "attack" has 30 frames over 1 s and "run" 15 over 0.5 s, so
// both play at 30 frames a second. "pose" has a single frame and no length, which tests division
// by the length.
const char* kModel = R"({"clips": {
  "attack": {"id": 1, "beganFrame": 100, "endFrame": 129, "isLoop": false, "length": 1.0},
  "run":    {"id": 2, "beganFrame": 200, "endFrame": 214, "isLoop": true,  "length": 0.5},
  "pose":   {"id": 3, "beganFrame": 300, "endFrame": 300, "isLoop": true,  "length": 0.0}}})";

class AnimatorGPUTest : public vesk_test::FrameworkTest {
 protected:
  AnimatorGPUTest() {
    // The hook is static and captures this fixture, so the destructor has to put the default
    // loader back before the fixture is gone.
    AnimationShared::loadBytes = [this](AnimationShared*, const std::string& name) {
      loads.push_back(name);
      // The asset name is the hash in decimal, so -42 asks for "-42" and any other hash fails to
      // load.
      if (name != "-42") throw std::runtime_error("no asset " + name);
      return std::string(kModel);
    };
  }
  ~AnimatorGPUTest() override { AnimationShared::loadBytes = &AnimationShared::LoadFromAssets; }

  // The renderer and the hash are set before OnCreate, because that is where the clip table is
  // loaded.
  AnimatorGPU* Make(int32_t hash = -42) {
    engine::GameObject* go = engine::GameObject::Create("baked");
    auto* gpu = go->AddComponent<AnimatorGPU>();
    gpu->meshRenderer = go->AddComponent<engine::SpriteRenderer>();
    gpu->animationHash = hash;
    gpu->OnCreate();
    Step(1);  // the tick takes part from the next frame
    return gpu;
  }
  static float Frame(AnimatorGPU* g) { return g->meshRenderer->propertyBlock().GetFloat("_Frame"); }
  std::vector<std::string> loads;
};

TEST_F(AnimatorGPUTest, OneShotClipShowsItsFramesThenHolds) {
  AnimatorGPU* g = Make();
  g->Play("attack");
  std::vector<int> shown;
  for (int i = 0; i < 70; ++i) {
    Step(1, 1.0 / 60);
    shown.push_back(static_cast<int>(Frame(g)));
  }
  EXPECT_EQ(shown.front(), 100);
  // The 60th step shows 59/60 s, which is 29.5 frames in, so the last frame, 129, is on screen.
  // Later steps stay there, and the normalised time stops at 1.
  EXPECT_EQ(shown[59], 129);
  EXPECT_EQ(shown.back(), 129);
  EXPECT_FLOAT_EQ(g->GetNormalizedTime(), 1.0f);
  EXPECT_EQ(g->tick->currentFrame(), 129);
}

TEST_F(AnimatorGPUTest, LoopingClipRestartsAndSpeedScales) {
  AnimatorGPU* g = Make();
  g->Play("run");
  // Steps of 1/64 s add up exactly: 32 frames fill the 0.5 s pass, the 33rd restarts it.
  Step(32, 1.0 / 64);
  EXPECT_EQ(static_cast<int>(Frame(g)), 214);
  Step(1, 1.0 / 64);
  EXPECT_EQ(static_cast<int>(Frame(g)), 200);
  EXPECT_FLOAT_EQ(g->GetNormalizedTime(), 1.0f);
  Step(16, 1.0 / 64);
  // This is the 49th step since Play, so it shows 48/64 = 0.75 s, which is one and a half passes
  // of 0.5 s. For a looping clip the normalised time goes on counting passes.
  EXPECT_FLOAT_EQ(g->GetNormalizedTime(), 1.5f);

  g->SetSpeed(0);
  float held = Frame(g);
  Step(10, 1.0 / 60);
  EXPECT_EQ(Frame(g), held);

  g->Play("run");  // the same clip starts again
  g->SetSpeed(2);
  Step(8, 1.0 / 64);  // the 8th frame shows 7 steps of 2/64 s: frame 200 + 6
  EXPECT_EQ(static_cast<int>(Frame(g)), 206);
}

TEST_F(AnimatorGPUTest, LoopingClipWithoutLengthKeepsFiniteTime) {
  AnimatorGPU* g = Make();
  g->Play("pose");
  Step(5, 1.0 / 60);
  EXPECT_EQ(static_cast<int>(Frame(g)), 300);
  EXPECT_TRUE(std::isfinite(g->GetNormalizedTime()));
  EXPECT_EQ(g->GetNormalizedTime(), 5.0f);  // every frame ends a pass
}

// A pooled model is created again at every reuse: it keeps one tick, which starts
// with no clip, so nothing of the last life writes the renderer's frame.
TEST_F(AnimatorGPUTest, AReusedModelKeepsOneTickStartedAfresh) {
  AnimatorGPU* g = Make();
  g->Play("run");
  Step(5, 1.0 / 60);
  // Several reuses in a row, since a tick added at each creation would show up as a count above
  // one.
  for (int life = 0; life < 3; ++life) {
    framework::Lifecycle::RunOnPooled(g->gameObject());
    framework::Lifecycle::RunOnCreate(g->gameObject());
  }
  Step(1);
  EXPECT_EQ(g->GetWorkBehaviourComponents<framework::AnimationTick>().size(), 1u);
  EXPECT_FALSE(g->GetCurrentAnimatorClip());
  const float held = Frame(g);
  Step(10, 1.0 / 60);
  EXPECT_EQ(Frame(g), held) << "no clip plays until the next Play";
  g->Play("attack");
  Step(1, 1.0 / 60);
  EXPECT_EQ(static_cast<int>(Frame(g)), 100);
  EXPECT_FLOAT_EQ(g->tick->speed, 1.0f);
}

TEST_F(AnimatorGPUTest, ModelsLoadOncePerKernelAndMissingClipWarns) {
  AnimatorGPU* a = Make();
  AnimatorGPU* b = Make();
  // Two models with the same hash cause one load, and the second takes the table already held by
  // the host.
  EXPECT_EQ(loads, std::vector<std::string>{"-42"});
  EXPECT_EQ(a->animationShared, b->animationShared);
  EXPECT_EQ(a->animationShared, host()->GetAnimationShared());

  a->Play("attack");
  Step(3, 1.0 / 60);
  a->Play("fly");
  EXPECT_TRUE(log_.Contains("动画片段fly播放失败"));
  // An unknown clip name is only logged, and the clip that was playing stays current.
  EXPECT_EQ(a->GetCurrentAnimatorClip()->id, 1);
  // An error from the loader isn't swallowed but comes out of OnCreate.
  EXPECT_THROW(Make(7), std::runtime_error);
}

// A table is accepted only when "clips" is an object and each clip has all its fields with the
// right types. The failing rows include a missing length, an id given as a string and an id of
// 9999999999, which doesn't fit in 32 bits. An extra key such as "$type" is ignored.
TEST_F(AnimatorGPUTest, TablesReadOnlyTheKnownFields) {
  struct Row {
    const char* bytes;
    bool ok;
  };
  const std::vector<Row> rows = {
      {kModel, true},
      {"not json", false},
      {R"({"clips": []})", false},
      {R"({"clips": {"a": {"id": 1, "beganFrame": 0, "endFrame": 1, "isLoop": false}}})", false},
      {R"({"clips": {"a": {"id": "1", "beganFrame": 0, "endFrame": 1, "isLoop": false, "length": 1}}})", false},
      {R"({"clips": {"a": {"id": 9999999999, "beganFrame": 0, "endFrame": 1, "isLoop": false, "length": 1}}})", false},
      {R"({"$type": "System.Diagnostics.Process", "clips": {}})", true},
  };
  for (const Row& r : rows) {
    if (r.ok) {
      EXPECT_NO_THROW(AnimationShared::SerializeData(r.bytes)) << r.bytes;
    } else {
      EXPECT_THROW(AnimationShared::SerializeData(r.bytes), std::runtime_error) << r.bytes;
    }
  }
  EXPECT_EQ(AnimationShared::SerializeData(kModel).clips.at("run").beganFrame, 200);
}

TEST_F(AnimatorGPUTest, EventsFireAtEndOfOneShotAndEachLoopBoundary) {
  AnimatorGPU* g = Make();
  auto ev = framework::Create<framework::AnimationEventGPU>();
  ev->InjectHandle(g);
  int attackEnd = 0, runEnd = 0;
  EXPECT_NE(ev->AddEventEnd("attack", [&] { ++attackEnd; }), 0);
  EXPECT_NE(ev->AddEventEnd("run", [&] { ++runEnd; }), 0);
  g->Play("attack");
  // 90 steps make 1.5 s, half a second past the end of the clip, so holding the last frame must
  // not fire the end event again.
  Step(90, 1.0 / 60);
  EXPECT_EQ(attackEnd, 1);
  g->Play("run");
  // 95 steps make about 1.58 s: past the third boundary at 1.5 s even with the one-step delay, and
  // well short of the fourth at 2 s.
  Step(95, 1.0 / 60);  // three passes of 0.5 s
  EXPECT_EQ(runEnd, 3);
  ev->Dispose();
}

}  // namespace
