/*
 * Plays short clips through audio sources on the null output and checks where playback stands
 * after the engine's clock has been stepped. At the default rate of 1000 samples a second, one
 * sample is one millisecond, so positions can be read straight from the step lengths. The tests
 * cover pitch, pausing, looping, a clip that goes away and an object that is switched off.
 */
#include <gtest/gtest.h>


#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "support/engine_fixture.h"

namespace {

std::unique_ptr<engine::AudioClip> Clip(int frames, int rate = 1000) {
  auto c = std::make_unique<engine::AudioClip>();
  c->frequency = rate;
  c->samples.assign(frames, 100);
  return c;
}

class AudioSourceTest : public vesk_test::EngineTest {
 protected:
  // Set before any source exists, so the tests need no sound device.
  AudioSourceTest() { engine::AudioOutput::UseNullOutput(); }
};

TEST_F(AudioSourceTest, OneShotAdvancesOnTheClockAndEndsStopped) {
  auto clip = Clip(1000);  // one second
  auto* src = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
  src->SetClip(clip.get());
  Step(1, 0.1);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Step(1, 0.25);
  EXPECT_NEAR(src->timeSamples(), 250, 1);
  src->SetPitch(2);
  // At pitch 2, 0.25 s covers 500 samples: 250 + 500 = 750. The next step would reach 1250, past
  // the end, so the source stops and goes back to 0.
  Step(1, 0.25);
  EXPECT_NEAR(src->timeSamples(), 750, 1);
  Step(1, 0.25);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->timeSamples(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndLoopWraps) {
  auto clip = Clip(1000);
  auto* src = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
  src->SetClip(clip.get());
  src->SetLoop(true);
  src->Play();
  Step(1, 0.4);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  Step(1, 5);
  EXPECT_NEAR(src->timeSamples(), 400, 1);
  src->UnPause();
  // 400 + 800 = 1200 samples, which wraps to 200 in a clip of 1000.
  Step(1, 0.8);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->timeSamples(), 200, 1);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->timeSamples(), 0);
}

TEST_F(AudioSourceTest, WithoutClipNothingPlaysAndADeadClipStops) {
  auto* src = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
  src->Play();
  EXPECT_FALSE(src->isPlaying());
  auto clip = Clip(1000);
  src->SetClip(clip.get());
  src->Play();
  // The source does not own its clip, so it has to notice that the clip is gone.
  clip.reset();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->timeSamples(), 0);
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsTheSource) {
  auto clip = Clip(1000);
  auto* go = engine::GameObject::Create("s");
  auto* src = go->AddComponent<engine::AudioSource>();
  src->SetClip(clip.get());
  src->Play();
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
