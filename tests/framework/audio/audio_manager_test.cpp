/*
 * Plays sounds into a null output and steps frames by fixed times to see when they start, stop and
 * give back what they hold. PlayClip returns an id, or -1 when it refuses, and the id stays in
 * sourceCache until a stop or a timer pass removes it. Clips and bundles are counted by the sounds
 * using them, and ReleaseIdleAudioSource lets go of the ones at zero. One fixture feeds clips from
 * memory through two hooks, the other from a real bundle through the asset manager. The manager is
 * static, so both reset it before and after each test.
 */
#include "framework/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/asset_codecs.h"
#include "engine/audio/audio_output.h"
#include "engine/bundles/bundle_writer.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager_behaviour.h"
#include "framework/core/kernel.h"
#include "framework/core/kernel_internal_component.h"
#include "support/engine_fixture.h"

namespace {

using framework::AudioManager;
using framework::AudioManagerBehaviour;
using framework::AudioType;

// Clips of one second at 1000 Hz, in bundles named in the table; records loads
// and dropped bundle references.
class AudioManagerTest : public vesk_test::EngineTest {
 protected:
  AudioManagerTest() {
    engine::AudioOutput::UseNullOutput();
    AudioManager::ResetForTests();
    // Two clips share "sfx", so tests can tell a clip's count from its bundle's count.
    AddClip("hit", "sfx");
    AddClip("coin", "sfx");
    AddClip("bgm1", "music");
    AddClip("bgm2", "music");
    // The name is recorded before the lookup, so failed loads are listed too. An unknown name
    // makes at() throw std::out_of_range, which the missing-clip test relies on. The returned
    // pointer stays owned by the clips map.
    AudioManagerBehaviour::loadClip = [this](AudioManagerBehaviour*, const std::string& name, std::string& bundle) {
      loads.push_back(name);
      auto& [clip, b] = clips.at(name);
      bundle = b;
      return clip.get();
    };
    AudioManagerBehaviour::removeBundleRef = [this](AudioManagerBehaviour*, const std::string& bundle) {
      dropped.push_back(bundle);
    };
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<framework::Kernel>();
    camera = engine::GameObject::Create("UICamera");
    // Must come before any clip is played: sounds without a position get their source on the node
    // made here.
    AudioManager::InitAudioListener(camera->transform());
  }
  ~AudioManagerTest() override {
    // Both hooks capture this fixture, so they must not outlive it.
    AudioManagerBehaviour::loadClip = nullptr;
    AudioManagerBehaviour::removeBundleRef = nullptr;
    AudioManager::ResetForTests();
  }
  void AddClip(const std::string& name, const std::string& bundle) {
    auto c = std::make_unique<engine::AudioClip>();
    c->SetName(name);
    c->frequency = 1000;
    // 1000 samples at 1000 Hz last one second; the step counts in the tests depend on it.
    c->samples.assign(1000, 1);
    clips[name] = {std::move(c), bundle};
  }
  // Throws when the id has already been released, so it is only for sounds known to be live.
  engine::AudioSource* Source(int64_t uid) { return AudioManager::sourceCache.at(uid).audioSource.Get(); }
  AudioManagerBehaviour* Behaviour() { return framework::KernelInternalComponent::instance->GetAudioManagerBehaviour(); }
  // Counts sources on the listener node only; a positioned sound has its source on an object of
  // its own.
  std::size_t NodeSources() { return AudioManager::audioNode->GetComponents<engine::AudioSource>().size(); }

  std::map<std::string, std::pair<std::unique_ptr<engine::AudioClip>, std::string>> clips;
  std::vector<std::string> loads;
  std::vector<std::string> dropped;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* camera = nullptr;
};

TEST_F(AudioManagerTest, ListenerNodeSitsUnderTheCameraAndMoves) {
  ASSERT_TRUE(AudioManager::audioNode);
  EXPECT_EQ(AudioManager::audioNode->name(), "AudioNode");
  EXPECT_EQ(AudioManager::audioNode->transform()->parent(), camera->transform());
  EXPECT_TRUE(AudioManager::audioNode->GetComponent<engine::AudioListener>());
  auto* other = engine::GameObject::Create("BattleCamera");
  // A second call moves the existing node under the new parent and adds no second listener.
  AudioManager::InitAudioListener(other->transform());
  EXPECT_EQ(AudioManager::audioNode->transform()->parent(), other->transform());
  AudioManager::SetAudioListener(camera->transform());
  EXPECT_EQ(AudioManager::audioNode->transform()->parent(), camera->transform());
  EXPECT_EQ(AudioManager::audioNode->GetComponents<engine::AudioListener>().size(), 1u);
}

TEST_F(AudioManagerTest, SwitchesRefuseOneShotsAndMuteLoopsPerKind) {
  AudioManager::SetSoundEnable(false);
  EXPECT_EQ(AudioManager::PlayClip(AudioType::Sound, "hit"), -1);
  // The refusal comes before the clip is asked for, so a silenced one-shot costs no load.
  EXPECT_TRUE(loads.empty());
  // The fifth argument asks for a loop. Unlike a one-shot it is accepted while the switch is off,
  // but starts muted, so turning the switch on later makes it heard.
  int64_t loop = AudioManager::PlayClip(AudioType::Sound, "hit", 1, 1, true);
  ASSERT_NE(loop, -1);
  EXPECT_TRUE(Source(loop)->isPlaying());
  EXPECT_TRUE(Source(loop)->mute());
  int64_t music = AudioManager::PlayClip(AudioType::Music, "bgm1", 0.5f, 1, true);
  EXPECT_FALSE(Source(music)->mute());
  EXPECT_FLOAT_EQ(Source(music)->volume(), 0.5f);

  AudioManager::SetSoundEnable(true);
  EXPECT_FALSE(Source(loop)->mute());
  AudioManager::SetMusicEnable(false);
  EXPECT_TRUE(Source(music)->mute());
  EXPECT_FALSE(Source(loop)->mute());
  EXPECT_EQ(AudioManager::PlayClip(AudioType::Music, "bgm2"), -1);
}

TEST_F(AudioManagerTest, RepeatCheckedClipPlaysAgainOnlyAfterRelease) {
  // The sixth argument turns on the repeat check: while this sound lives, another checked play of
  // the same name is refused.
  int64_t first = AudioManager::PlayClip(AudioType::Sound, "hit", 1, 1, false, true);
  ASSERT_NE(first, -1);
  EXPECT_EQ(AudioManager::PlayClip(AudioType::Sound, "hit", 1, 1, false, true), -1);
  EXPECT_NE(AudioManager::PlayClip(AudioType::Sound, "hit"), -1);  // no check: plays
  Step(8, 0.1);  // 0.8 s played
  EXPECT_TRUE(AudioManager::sourceCache.count(first));
  Step(2, 0.1);  // 0.9 s reached and examined
  EXPECT_FALSE(AudioManager::sourceCache.count(first));
  // The name is free again once the first sound has been released by its timer. Stop must free it
  // too, as the last line checks.
  int64_t third = AudioManager::PlayClip(AudioType::Sound, "hit", 1, 1, false, true);
  ASSERT_NE(third, -1);
  AudioManager::Stop(third);
  EXPECT_FALSE(AudioManager::sourceCache.count(third));
  EXPECT_NE(AudioManager::PlayClip(AudioType::Sound, "hit", 1, 1, false, true), -1);
}

TEST_F(AudioManagerTest, NewTimerIsFirstExaminedAtThePassAfterItsSwap) {
  Behaviour();
  Step(2);  // the behaviour's passes run
  // A timer made between passes waits for the next pass to take it in and is looked at one pass
  // later. Release therefore needs two steps here, however early the sound stopped.
  int64_t uid = AudioManager::PlayClip(AudioType::Sound, "hit");
  AudioManager::Pause(uid);  // not playing: due at its first examination
  Step(1);                   // swapped in
  EXPECT_TRUE(AudioManager::sourceCache.count(uid));
  Step(1);  // examined
  EXPECT_FALSE(AudioManager::sourceCache.count(uid));
}

TEST_F(AudioManagerTest, PausingReleasesAOneShotButKeepsALoop) {
  int64_t shot = AudioManager::PlayClip(AudioType::Sound, "hit");
  int64_t loop = AudioManager::PlayClip(AudioType::Music, "bgm1", 1, 1, true);
  AudioManager::Pause();
  // Three steps are enough for the paused one-shot's timer to be taken in and examined. The loop
  // stays because nothing times it out, so it can be resumed.
  Step(3);
  EXPECT_FALSE(AudioManager::sourceCache.count(shot));
  ASSERT_TRUE(AudioManager::sourceCache.count(loop));
  AudioManager::Resume(loop);
  EXPECT_TRUE(Source(loop)->isPlaying());
  // 30 steps of 0.1 s make 3 s, three times the length of the clip.
  Step(30, 0.1);  // loops never time out
  EXPECT_TRUE(AudioManager::sourceCache.count(loop));
}

TEST_F(AudioManagerTest, OneShotSourcesAreReusedUntilIdleRelease) {
  int64_t a = AudioManager::PlayClip(AudioType::Sound, "hit");
  engine::AudioSource* src = Source(a);
  AudioManager::Stop(a);
  ASSERT_EQ(AudioManager::simpleAudioPool.size(), 1u);
  // A pooled source is emptied, muted and set to volume 0, so the next play has to set all three
  // again. The coin played below checks that it does.
  EXPECT_EQ(src->clip(), nullptr);
  EXPECT_TRUE(src->mute());
  EXPECT_FLOAT_EQ(src->volume(), 0);
  int64_t b = AudioManager::PlayClip(AudioType::Sound, "coin", 0.7f);
  EXPECT_EQ(Source(b), src);
  EXPECT_FALSE(src->mute());
  EXPECT_FLOAT_EQ(src->volume(), 0.7f);
  EXPECT_EQ(NodeSources(), 1u);
  AudioManager::Stop(b);

  AudioManager::ReleaseIdleAudioSource();
  EXPECT_TRUE(Behaviour()->clipCache.empty());   // both clips at count 0
  // hit and coin both came from "sfx", but the bundle is dropped once, not once per clip.
  EXPECT_EQ(dropped, std::vector<std::string>{"sfx"});
  // The sources are counted after a frame has run, as removal need not show within the same one.
  Step();
  EXPECT_EQ(NodeSources(), 0u);
  int64_t c = AudioManager::PlayClip(AudioType::Sound, "hit");
  EXPECT_NE(Source(c), nullptr);
  EXPECT_EQ(NodeSources(), 1u);
  // hit appears twice because the idle release emptied the clip cache.
  EXPECT_EQ(loads, (std::vector<std::string>{"hit", "coin", "hit"}));
}

TEST_F(AudioManagerTest, ClipsStayCachedWhileABundleSoundLives) {
  int64_t a = AudioManager::PlayClip(AudioType::Sound, "hit");
  int64_t b = AudioManager::PlayClip(AudioType::Sound, "hit");
  AudioManager::PlayClip(AudioType::Sound, "coin", 1, 1, true);
  EXPECT_EQ(loads, (std::vector<std::string>{"hit", "coin"}));
  // Each sound counts its bundle: two hits and one coin make 3, while the loads show that the
  // second hit used the cached clip.
  EXPECT_EQ(AudioManagerBehaviour::refBundlesCount.at("sfx"), 3);
  AudioManager::Stop(a);
  AudioManager::Stop(b);
  AudioManager::ReleaseIdleAudioSource();
  EXPECT_FALSE(Behaviour()->clipCache.count("hit"));
  EXPECT_TRUE(Behaviour()->clipCache.count("coin"));
  EXPECT_TRUE(dropped.empty());  // the looping coin still counts its bundle
  // Two stopped hits leave 3 - 2 = 1, held by the coin. The clip hit could go without its bundle
  // being dropped.
  EXPECT_EQ(AudioManagerBehaviour::refBundlesCount.at("sfx"), 1);
}

TEST_F(AudioManagerTest, ModifyClipSwapsOnlyLoopsAndRestartsKeepingMute) {
  int64_t shot = AudioManager::PlayClip(AudioType::Sound, "hit");
  EXPECT_FALSE(AudioManager::ModifyClip(shot, "bgm1"));
  // An id that is not live is refused with false, not with an exception.
  EXPECT_FALSE(AudioManager::ModifyClip(12345, "bgm1"));

  int64_t music = AudioManager::PlayClip(AudioType::Music, "bgm1", 0.3f, 1, true);
  AudioManager::Mute(music);
  // Half a second of play moves the position off 0, so the restart below can be seen.
  Step(5, 0.1);
  EXPECT_GT(Source(music)->timeSamples(), 0);
  EXPECT_TRUE(AudioManager::ModifyClip(music, "bgm1"));
  EXPECT_EQ(Source(music)->timeSamples(), 0);
  EXPECT_TRUE(Source(music)->isPlaying());
  EXPECT_TRUE(Source(music)->mute());
  // The swap puts the volume back to 1 from 0.3, while the mute is kept.
  EXPECT_FLOAT_EQ(Source(music)->volume(), 1);
  // Swapping to the clip already in use must leave its count at 1, not raise it to 2.
  EXPECT_EQ(Behaviour()->clipCache.at("bgm1").count, 1);

  EXPECT_TRUE(AudioManager::ModifyClip(music, "bgm2"));
  EXPECT_EQ(Source(music)->clip()->name(), "bgm2");
  EXPECT_EQ(AudioManager::sourceCache.at(music).clipName, "bgm2");
  // The old clip falls to 0 but stays cached until an idle release; at() would throw if it were
  // gone.
  EXPECT_EQ(Behaviour()->clipCache.at("bgm1").count, 0);
}

TEST_F(AudioManagerTest, StopByNameTakesBothKindsAndPositionedSoundsOwnTheirObject) {
  auto* holder = engine::GameObject::Create("Hero");
  holder->transform()->SetPosition({5, 0, 0});
  int64_t placed = AudioManager::PlayClip(AudioType::Sound, "hit", holder->transform(), engine::Vector3(1, 2, 0));
  int64_t music = AudioManager::PlayClip(AudioType::Music, "hit", 1, 1, true);
  int64_t other = AudioManager::PlayClip(AudioType::Sound, "coin");
  engine::AudioSource* src = Source(placed);
  // A weak handle, so the test can see the object's destruction after the stop.
  engine::Ref<engine::GameObject> play = src->gameObject();
  EXPECT_EQ(play->name(), "AudioPlay");
  EXPECT_EQ(play->transform()->parent(), holder->transform());
  // The given point is a world position. Taken as an offset from the parent at (5, 0, 0) it would
  // come out as (6, 2, 0).
  EXPECT_EQ(play->transform()->position(), engine::Vector3(1, 2, 0));
  EXPECT_TRUE(AudioManager::sourceCache.at(placed).is3D);

  AudioManager::Stop("hit");
  EXPECT_FALSE(AudioManager::sourceCache.count(placed));
  EXPECT_FALSE(AudioManager::sourceCache.count(music));
  EXPECT_TRUE(AudioManager::sourceCache.count(other));
  Step();
  EXPECT_FALSE(play);
  EXPECT_EQ(NodeSources(), 1u);  // the loop's source went, the coin's stays
  // Neither a loop's source nor a positioned one goes back to the pool.
  EXPECT_TRUE(AudioManager::simpleAudioPool.empty());
}

TEST_F(AudioManagerTest, AMissingClipFailsAsTheAssetManagerDoes) {
  EXPECT_THROW(AudioManager::PlayClip(AudioType::Sound, "nope"), std::out_of_range);
  // The failure must not leave a half-made entry behind.
  EXPECT_TRUE(AudioManager::sourceCache.empty());
  // A repeat-checked play that failed leaves no mark: once the clip is there it plays.
  EXPECT_THROW(AudioManager::PlayClip(AudioType::Sound, "nope", 1, 1, false, true), std::out_of_range);
  EXPECT_FALSE(AudioManager::repeatCahce.count("nope"));
  AddClip("nope", "sfx");
  EXPECT_NE(AudioManager::PlayClip(AudioType::Sound, "nope", 1, 1, false, true), -1);
  EXPECT_EQ(AudioManager::PlayClip(AudioType::Sound, "nope", 1, 1, false, true), -1) << "the check itself holds";
}

}  // namespace

namespace {

// Clips from a real bundle through the asset manager, with the behaviour as owner.
class AudioManagerBundleTest : public vesk_test::EngineTest {
 protected:
  AudioManagerBundleTest() {
    engine::AudioOutput::UseNullOutput();
    AudioManager::ResetForTests();
    framework::AssetsManager::Shutdown();
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir_ / "audio");
    engine::AudioClip clip;
    clip.frequency = 8000;
    // 800 samples at 8000 Hz; the test looks for the same 800 after the clip has been through WAV
    // and the bundle.
    clip.samples.assign(800, 7);
    engine::BundleWriter w;
    w.AddAsset("AudioClip", "hit", "audio/hit.wav", engine::EncodeWav(clip));
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    EXPECT_TRUE(w.Write((dir_ / "audio/sfx.bundle").string()));
    framework::AssetsManager::basePath = dir_.string();
    // The address book is filled by hand instead of by Init. The 0 stored for "hit" picks the
    // first index, a path relative to basePath.
    framework::AssetsManager::assetBundleAddress.indexes = {"audio/sfx.bundle"};
    framework::AssetsManager::assetBundleAddress.assetAddresses["AudioClip"]["hit"] = {0};
    engine::GameObject::Create("Canvas")->AddComponent<framework::Kernel>();
  }
  ~AudioManagerBundleTest() override {
    AudioManager::ResetForTests();
    std::error_code ec;
    // The error_code form does not throw on a file system error, which matters in a destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  // Runs before the destructor, so the asset manager is shut down before the bundle's folder is
  // deleted.
  void TearDown() override {
    EngineTest::TearDown();
    framework::AssetsManager::Shutdown();
  }
  std::filesystem::path dir_;
};

TEST_F(AudioManagerBundleTest, ClipsComeFromTheirBundleAndLetItGoWhenIdle) {
  int64_t uid = AudioManager::PlayClip(AudioType::Sound, "hit");
  ASSERT_NE(uid, -1);
  // This refers into sourceCache, so it must not be read after Stop has removed the entry.
  const framework::AudioInfo& info = AudioManager::sourceCache.at(uid);
  EXPECT_EQ(info.bundleName, "audio/sfx.bundle");
  ASSERT_NE(info.audioSource->clip(), nullptr);
  EXPECT_EQ(info.audioSource->clip()->sampleCount(), 800);
  auto* owner = framework::KernelInternalComponent::instance->GetAudioManagerBehaviour();
  EXPECT_EQ(framework::AssetsManager::refBundle.at(owner->instanceID),
            std::vector<std::string>{"audio/sfx.bundle"});
  AudioManager::Stop(uid);
  AudioManager::ReleaseIdleAudioSource();
  // With no idle clip left, the behaviour gives up its only bundle and its entry as an owner
  // disappears.
  EXPECT_FALSE(framework::AssetsManager::refBundle.count(owner->instanceID));
  EXPECT_THROW(AudioManager::PlayClip(AudioType::Sound, "missing"), framework::AssetsException);
}

}  // namespace
