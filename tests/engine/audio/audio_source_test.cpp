#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/audio/audio_clip_decoder.h"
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

std::string Wav(int frames, int rate) {
  std::string out;
  auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  out += "RIFF";
  u32(36 + frames * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(frames * 2);
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i));
  return out;
}

TEST(AudioClipDecoder, DecodesWavAndRejectsGarbage) {
  std::string error;
  auto clip = engine::DecodeAudioClip(Wav(300, 8000), "beep", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->frequency, 8000);
  EXPECT_EQ(clip->sampleCount(), 300);
  EXPECT_EQ(clip->samples[7], 7);
  EXPECT_FALSE(engine::DecodeAudioClip("not a sound", "bad", &error));
  EXPECT_NE(error.find("bad"), std::string::npos);
}

}  // namespace
