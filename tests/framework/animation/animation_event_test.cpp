#include "framework/animation/animation_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "framework/time/framework_fixture.h"

using framework::AnimationEvent;
using framework::AnimationEventParameter;

namespace {

// An animator whose readouts each test scripts frame by frame.
class FakeAnimator : public framework::AnimatorSource {
 public:
  struct Layer {
    int hash = 1;
    float R = 0;
    bool loop = false;
    engine::AnimationClip* clip = nullptr;
    bool inTransition = false;
    float duration = 0;
    float transitionTime = 0;
  };
  std::vector<Layer> layers{Layer{}};
  std::vector<engine::AnimationClip*> clips;
  bool alive = true;

  bool Alive() const override { return alive; }
  int layerCount() const override { return static_cast<int>(layers.size()); }
  engine::AnimatorStateInfo GetCurrentAnimatorStateInfo(int l) const override {
    engine::AnimatorStateInfo s;
    s.fullPathHash = layers[l].hash;
    s.normalizedTime = layers[l].R;
    s.loop = layers[l].loop;
    return s;
  }
  void GetCurrentAnimatorClipInfo(int l, std::vector<engine::AnimatorClipInfo>& out) const override {
    out.clear();
    if (layers[l].clip) out.push_back({layers[l].clip, 1});
  }
  bool IsInTransition(int l) const override { return layers[l].inTransition; }
  engine::AnimatorTransitionInfo GetAnimatorTransitionInfo(int l) const override {
    return {0, layers[l].duration, layers[l].transitionTime};
  }
  std::vector<engine::AnimationClip*> animationClips() const override { return clips; }
};

class AnimationEventTest : public vesk_test::FrameworkTest {
 protected:
  AnimationEventTest() {
    open_ = std::make_unique<engine::AnimationClip>("open", 2.0f, false);
    idle_ = std::make_unique<engine::AnimationClip>("idle", 1.0f, true);
    // The controller lists a clip once per state; a second "open" asset keeps the first length.
    dup_ = std::make_unique<engine::AnimationClip>("open", 9.0f, false);
    fake_->clips = {open_.get(), idle_.get(), open_.get(), dup_.get()};
    ev_ = framework::Create<AnimationEvent>();
    ev_->InjectHandle(fake_);
  }
  ~AnimationEventTest() override {
    if (ev_ && !ev_->isDisposed) ev_->Dispose();
  }
  // Plays `clip` on layer 0 at normalised time R, and checks.
  void Frame(engine::AnimationClip* clip, float R, int hash = 1) {
    auto& l = fake_->layers[0];
    l.clip = clip;
    l.R = R;
    l.hash = hash;
    l.loop = clip && clip->isLooping();
    ev_->Update();
  }
  std::unique_ptr<engine::AnimationClip> open_, idle_, dup_;
  std::shared_ptr<FakeAnimator> fake_ = std::make_shared<FakeAnimator>();
  std::shared_ptr<AnimationEvent> ev_;
};

TEST_F(AnimationEventTest, OneShotClipFiresEachMomentOncePerPass) {
  int atZero = 0, atMid = 0, atEnd = 0;
  ev_->AddEvent("open", 0.0f, [&] { ++atZero; });
  ev_->AddEvent("open", 0.75f, [&] { ++atMid; });
  EXPECT_NE(ev_->AddEventEnd("open", [&] { ++atEnd; }), 0);
  EXPECT_EQ(ev_->clipLength.at(framework::AnimationEventBook::NameHash("open")), 2.0f);

  struct Step {
    float R;
    int zero, mid, end;
  };
  // t = R * 2 s; at 0.5 the clip is replayed without a state change.
  const std::vector<Step> steps = {{0, 1, 0, 0},    {0.2f, 1, 0, 0}, {0.4f, 1, 1, 0}, {0.6f, 1, 1, 0},
                                   {1.0f, 1, 1, 1}, {1.0f, 1, 1, 1}, {0.1f, 1, 1, 1}, {0.5f, 1, 2, 1},
                                   {1.2f, 1, 2, 2}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Frame(open_.get(), steps[i].R);
    EXPECT_EQ(atZero, steps[i].zero) << "frame " << i;
    EXPECT_EQ(atMid, steps[i].mid) << "frame " << i;
    EXPECT_EQ(atEnd, steps[i].end) << "frame " << i;
  }
}

TEST_F(AnimationEventTest, LoopingClipHandlesOneBoundaryPerFrame) {
  int atEnd = 0, atMid = 0;
  ev_->AddEventEnd("idle", [&] { ++atEnd; });
  ev_->AddEvent("idle", 0.5f, [&] { ++atMid; });
  struct Step {
    float R;
    int mid, end;
  };
  const std::vector<Step> steps = {
      {0.1f, 0, 0}, {0.6f, 1, 0}, {0.9f, 1, 0},
      {1.1f, 1, 1},  // the end is never reached within a pass: the boundary fires it
      {1.3f, 1, 1},
      {2.2f, 2, 2},  // skipped the moment and the boundary: the moment fires at the boundary
      {2.7f, 2, 2},
      // Several passes in one frame: one boundary per frame, each flip firing or re-arming.
      {5.1f, 2, 3}, {5.2f, 3, 3}, {5.3f, 3, 4}, {5.4f, 3, 4},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Frame(idle_.get(), steps[i].R);
    EXPECT_EQ(atMid, steps[i].mid) << "frame " << i;
    EXPECT_EQ(atEnd, steps[i].end) << "frame " << i;
  }
}

TEST_F(AnimationEventTest, StateOrClipChangeRearmsAndTransitionShiftsTime) {
  int opened = 0;
  ev_->AddEvent("open", 0.5f, [&] { ++opened; });
  Frame(open_.get(), 0.5f);  // t 1.0
  EXPECT_EQ(opened, 1);
  Frame(idle_.get(), 0.1f);
  Frame(open_.get(), 0.5f);  // back to the clip: re-armed
  EXPECT_EQ(opened, 2);
  Frame(open_.get(), 0.5f, 7);  // another state playing the same clip
  EXPECT_EQ(opened, 3);

  // During a transition t gains duration x progress: 0.1*2 + 0.5*0.8 = 0.6 >= 0.5.
  ev_->InjectHandle(fake_);
  int shifted = 0;
  ev_->AddEvent("open", 0.5f, [&] { ++shifted; });
  Frame(open_.get(), 0.0f);
  fake_->layers[0].inTransition = true;
  fake_->layers[0].duration = 0.5f;
  fake_->layers[0].transitionTime = 0.8f;
  Frame(open_.get(), 0.1f);
  EXPECT_EQ(shifted, 1);
}

TEST_F(AnimationEventTest, LayersShareTriggersByClipName) {
  int n = 0;
  ev_->AddEvent("open", 0.5f, [&] { ++n; });
  fake_->layers.resize(2);
  for (auto& l : fake_->layers) {
    l.clip = open_.get();
    l.R = 0.5f;
  }
  ev_->Update();
  EXPECT_EQ(n, 1);  // the second layer sees the trigger already fired
}

TEST_F(AnimationEventTest, PausedMomentIsUsedUpAndParameterReachesCallback) {
  int plain = 0;
  std::string got;
  int64_t uid = ev_->AddEvent("open", 0.5f, [&] { ++plain; });
  ev_->AddEvent("open", 0.5f, AnimationEventParameter("chest"),
                [&](const AnimationEventParameter& p) { got = p.stringParameter; });
  ev_->PauseEvent("open", uid);
  ev_->PauseEvent("nothing", uid);
  Frame(open_.get(), 0.4f);
  ev_->ResumeEvent("open", uid);
  Frame(open_.get(), 0.45f);
  EXPECT_EQ(plain, 0);
  EXPECT_EQ(got, "chest");
  EXPECT_EQ(ev_->AddEventEnd("missing", [] {}), 0);
  EXPECT_FALSE(ev_->clips.count(framework::AnimationEventBook::NameHash("missing")));
}

TEST_F(AnimationEventTest, CallbacksMayRegisterRebindOrDispose) {
  int later = 0, after = 0;
  ev_->AddEvent("open", 0.0f, [&] { ev_->AddEvent("open", 0.0f, [&] { ++later; }); });
  Frame(open_.get(), 0.0f);
  EXPECT_EQ(later, 0);  // joins from the next frame
  Frame(open_.get(), 0.1f);
  EXPECT_EQ(later, 1);

  ev_->InjectHandle(fake_);
  ev_->AddEvent("open", 0.0f, [&] { ev_->InjectHandle(fake_); });
  ev_->AddEvent("open", 0.0f, [&] { ++after; });
  Frame(open_.get(), 0.0f);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(ev_->clips.empty());

  // The owner drops its only handle from inside the callback.
  ev_->AddEvent("open", 0.0f, [&] {
    ev_->Dispose();
    ev_.reset();
  });
  ev_->AddEvent("open", 0.0f, [&] { ++after; });
  AnimationEvent* raw = ev_.get();
  raw->Update();
  EXPECT_EQ(after, 0);
  EXPECT_EQ(ev_, nullptr);
}

TEST_F(AnimationEventTest, DestroyedAnimatorAndKernelWiring) {
  int n = 0;
  ev_->AddEvent("open", 0.0f, [&] { ++n; });
  fake_->layers[0].clip = open_.get();
  fake_->alive = false;
  Step(2);
  EXPECT_EQ(n, 0);
  fake_->alive = true;
  Step(2);  // the update system drives Update
  EXPECT_EQ(n, 1);
}

}  // namespace
