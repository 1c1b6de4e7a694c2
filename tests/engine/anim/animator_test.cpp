/*
 * Runs animators, number-driven sprite animations and particle effects frame by frame and checks
 * the state, pose, sprite or particle count after each stretch of time. The fixture builds a chest
 * with a lid child and a controller of three states; the tests set parameters or play states, step
 * the engine in ticks of 0.1 s, then read the results. The expected numbers therefore come from
 * the tick count, the clip lengths and the transition settings. The last test swaps in a
 * controller read from JSON.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/controller_json.h"
#include "engine/anim/sprite_character_animation.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

// A chest-like controller: "idle" (looping) and "open" (one shot, scales the lid
// child up), with "idle" -> "run" on the bool "isRun" and "open" -> "idle" at its end.
std::shared_ptr<AnimatorController> ChestController() {
  auto idle = std::make_shared<AnimationClip>("idle_clip", 2.0f, true);
  auto open = std::make_shared<AnimationClip>("open_clip", 1.0f, false);
  // The path "lid" must match the name of the child that the fixture creates, or the curve has
  // nothing to move.
  open->AddBinding({"lid", ClipProperty::LocalScaleX, AnimationCurve::Linear(0, 0, 1, 2)});
  auto run = std::make_shared<AnimationClip>("run_clip", 0.5f, true);
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"isRun", AnimatorControllerParameterType::Bool});
  c->parameters.push_back({"isShow", AnimatorControllerParameterType::Trigger});
  AnimatorControllerLayer layer;
  // Transitions name their target by its index in this list: 0 is idle, 1 is open, 2 is run.
  // Reordering the states means changing those numbers too.
  layer.states = {{"idle", idle, 1, {}}, {"open", open, 1, {}}, {"run", run, 1, {}}};
  // The fields are target, conditions, whether there is an exit time, the exit time and the blend
  // duration. This one switches at once; the way back from run blends over 0.25 s.
  layer.states[0].transitions.push_back({2, {{AnimatorConditionMode::If, "isRun", 0}}, false, 1, 0});
  layer.states[2].transitions.push_back({0, {{AnimatorConditionMode::IfNot, "isRun", 0}}, false, 1, 0.25f});
  // No conditions, only an exit time. It counts passes of the clip rather than seconds, so 1 means
  // the clip has played through once.
  layer.states[1].transitions.push_back({0, {}, true, 1, 0});
  // Open can be entered from whichever state is current, as soon as the trigger is set.
  layer.anyStateTransitions.push_back({1, {{AnimatorConditionMode::If, "isShow", 0}}, false, 1, 0});
  c->layers.push_back(layer);
  return c;
}

class AnimatorTest : public vesk_test::EngineTest {
 protected:
  AnimatorTest() {
    root = GameObject::Create("chest");
    GameObject::Create("lid", root->transform());
    animator = root->AddComponent<Animator>();
    // Setting the controller enters its first state, so each test starts in idle without a tick.
    animator->SetRuntimeAnimatorController(ChestController());
  }
  void Tick(int frames = 1) { Step(frames, 0.1); }
  GameObject* root;
  Animator* animator;
};

TEST_F(AnimatorTest, PlaysStatesByNameOnUnscaledTimeWhilePaused) {
  animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  // Game time stands still from here on, so any progress must come from unscaled time.
  eng().time().timeScale = 0;
  animator->Play("open");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("open"));
  // Five ticks are 0.5 s, half of the 1 s clip, and the lid's curve from 0 to 2 is then at 1.
  Tick(5);
  EXPECT_NEAR(root->transform()->Find("lid")->localScale().x, 1, 1e-4f);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);
  EXPECT_FALSE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 1);
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.open"));
  Tick(6);  // the exit time takes it back to idle
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  EXPECT_FLOAT_EQ(root->transform()->Find("lid")->localScale().x, 2);  // the last pose stays

  // On game time it stands still while paused.
  animator->SetUpdateMode(AnimatorUpdateMode::Normal);
  animator->Play("open");
  Tick(5);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorTest, ParametersDriveTransitionsWithBlends) {
  animator->SetBool("isRun", true);
  EXPECT_TRUE(animator->GetBool("isRun"));
  // The transition has no duration, so one tick is enough to arrive in run.
  Tick();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("run"));
  animator->SetBool("isRun", false);
  // This tick only starts the blend. The next one moves it on by 0.1 s, which is 0.1 / 0.25 = 0.4
  // of its duration.
  Tick();
  ASSERT_TRUE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("idle"));
  Tick();
  AnimatorTransitionInfo tr = animator->GetAnimatorTransitionInfo(0);
  EXPECT_FLOAT_EQ(tr.duration, 0.25f);
  EXPECT_NEAR(tr.normalizedTime, 0.4f, 1e-4f);
  // The blend has now had 0.3 s, more than its 0.25 s, so idle has become the current state.
  Tick(2);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));

  // A trigger fires one transition and is used up.
  animator->SetTrigger("isShow");
  Tick();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("open"));
  // 1.2 s takes open past its end and back to idle. A trigger that was still set would have sent
  // it to open again through the any-state transition.
  Tick(12);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));

  // Unknown names warn and change nothing.
  animator->SetBool("nope", true);
  animator->Play("nowhere");
  EXPECT_TRUE(log_.Contains("nope"));
  EXPECT_TRUE(log_.Contains("nowhere"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
}

TEST_F(AnimatorTest, ReadoutsForClipEvents) {
  EXPECT_EQ(animator->layerCount(), 1);
  std::vector<AnimatorClipInfo> clips;
  // The clip can be read before the first tick, since the default state is already current.
  animator->GetCurrentAnimatorClipInfo(0, clips);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clip->name(), "idle_clip");
  Tick(25);  // 2.5 s into a 2 s looping clip: one pass done, a quarter into the next
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.loop);
  EXPECT_NEAR(info.normalizedTime, 1.25f, 1e-4f);
  // The clips come in the order of the states, so index 1 is the one that open plays.
  std::vector<AnimationClip*> all = animator->runtimeAnimatorController()->animationClips();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]->name(), "open_clip");
  EXPECT_FLOAT_EQ(all[1]->length(), 1);
  EXPECT_NE(all[0]->GetInstanceID(), all[1]->GetInstanceID());
  EXPECT_EQ(Animator::StringToHash("宝箱白开启"), Animator::StringToHash("宝箱白开启"));
  EXPECT_NE(Animator::StringToHash("宝箱白开启"), Animator::StringToHash("宝箱白关闭"));
}

TEST_F(AnimatorTest, SpriteCharacterPlaysByNumber) {
  std::vector<std::unique_ptr<Sprite>> sprites;
  for (int i = 0; i < 5; ++i) sprites.push_back(std::make_unique<Sprite>());
  // The animation sits on the parent and the renderer on a child, so the component has to find the
  // renderer below itself.
  GameObject* hero = GameObject::Create("hero");
  auto* body = GameObject::Create("body", hero->transform())->AddComponent<SpriteRenderer>();
  auto* anim = hero->AddComponent<SpriteCharacterAnimation>();
  // At a rate of 10 each 0.1 s tick moves on by exactly one sprite.
  anim->animations = {{"idle", {sprites[0].get(), sprites[1].get()}, 10, true},
                      {"move", {sprites[2].get(), sprites[3].get()}, 10, true},
                      {"death", {sprites[4].get(), sprites[0].get()}, 10, false}};
  anim->PlayAnimation(1);
  EXPECT_EQ(body->sprite(), sprites[2].get());
  Tick();
  EXPECT_EQ(body->sprite(), sprites[3].get());
  Tick();
  EXPECT_EQ(body->sprite(), sprites[2].get());  // looped
  anim->PlayAnimation(1);  // asked again: goes on
  Tick();
  EXPECT_EQ(body->sprite(), sprites[3].get());
  anim->PlayAnimation(2);
  // Five ticks are well past the two sprites of "death", which does not loop.
  Tick(5);
  EXPECT_EQ(body->sprite(), sprites[0].get());  // a one-shot holds its last frame
  EXPECT_FALSE(anim->isPlaying());
  // An index outside the list is reported and the current animation stays as it was.
  anim->PlayAnimation(7);
  EXPECT_EQ(anim->currentAnimation(), 2);
  EXPECT_TRUE(log_.Contains("no animation 7"));
}

TEST_F(AnimatorTest, ParticleEffectPlaysAgainWhenReused) {
  GameObject* fx = GameObject::Create("fx");
  fx->SetActive(false);  // set up before it wakes, as a template does
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->burstCount = 5;
  // With no steady emission, the burst is the only source of particles and the count is exactly 5.
  ps->emissionRate = 0;
  ps->startLifetime = 0.5f;
  fx->SetActive(true);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  // The burst is there as soon as Play returns, before any tick.
  EXPECT_EQ(ps->particleCount(), 5);
  // 0.6 s is longer than the lifetime of 0.5 s, so the whole burst has died.
  Tick(6);
  EXPECT_EQ(ps->particleCount(), 0);
  Tick(6);
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();  // popped again from its pool
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 5);
  // Deactivating drops the live particles at once, so a reused effect does not wake with old ones.
  fx->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace

namespace {

TEST_F(AnimatorTest, ControllersReadFromTheirTextForm) {
  // Holds three mistakes on purpose: an unknown parameter type, an unknown curve property and a
  // transition to a state that does not exist. Each is logged, and the rest of the controller
  // still loads.
  nlohmann::json j = nlohmann::json::parse(R"({
    "parameters": [{"name": "isRun", "type": "Bool", "default": false}, {"name": "x", "type": "Colour"}],
    "clips": [{"name": "奖励球出生", "length": 0.5, "curves": [
                {"path": "lid", "property": "LocalScaleY", "keys": [[0, 0, 0, 2], [0.5, 1, 2, 0]]},
                {"path": "", "property": "Hue", "keys": []}]},
              {"name": "run", "length": 1, "loop": true}],
    "layers": [{"default": "birth", "states": [
      {"name": "birth", "clip": "奖励球出生", "transitions": [{"to": "run", "hasExitTime": true, "exitTime": 1}]},
      {"name": "run", "clip": "run", "transitions": [{"to": "nowhere"}]}]}]})");
  auto c = AnimatorControllerFromJson(j);
  EXPECT_TRUE(log_.Contains("bad parameter"));
  EXPECT_TRUE(log_.Contains("Hue"));
  EXPECT_TRUE(log_.Contains("nowhere"));
  ASSERT_EQ(c->layers.size(), 1u);
  ASSERT_EQ(c->layers[0].states.size(), 2u);

  // The text form written back reads as the same controller.
  auto again = AnimatorControllerFromJson(AnimatorControllerToJson(*c));
  // Both sides are compared as JSON, so any field lost in writing or reading shows up as a
  // difference.
  EXPECT_EQ(AnimatorControllerToJson(*again), AnimatorControllerToJson(*c));

  animator->SetRuntimeAnimatorController(again);
  // The lid's curve rises from 0 to 1 in 0.5 s with a slope of 2 at both ends, which makes it a
  // straight line: 0.3 s gives 0.6.
  Tick(3);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("birth"));
  EXPECT_NEAR(root->transform()->Find("lid")->localScale().y, 0.6f, 1e-4f);  // a straight curve at 0.3 s
  // 0.6 s is past the 0.5 s clip, so its exit time has led to run. That clip has no curves, so the
  // lid keeps the final 1.
  Tick(3);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("run"));
  EXPECT_FLOAT_EQ(root->transform()->Find("lid")->localScale().y, 1);
}

}  // namespace
