/*
 * Declares an all-static front for playing and controlling sounds, so its switches, volumes,
 * lookup tables and source pool are shared by the whole process. PlayClip returns an int64_t, the
 * key type of sourceCache and the argument of the uid overloads; the remaining overloads select by
 * clip name, by kind, by both, or take no selector. Private Play takes the combined parameters of
 * the three PlayClip forms plus a positioned flag.
 */
#pragma once
// The framework's sound service: plays named clips as sounds of two kinds, each
// with a 64-bit uid, and stops, pauses, mutes or swaps them by uid, clip name or
// kind. One-shot sounds are released once (nearly) played out and their sources
// reused. Main thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace framework {

// Scoped, so a kind cannot convert silently to a uid or a volume and pick the wrong overload.
enum class AudioType { Sound = 0, Music = 1 };

struct AudioInfo {
  AudioType type = AudioType::Sound;
  int64_t timerUID = 0;  // 0 for looping sounds
  std::string clipName;
  std::string bundleName;
  float volume = 1;
  float pitch = 1;
  bool disallowRepeat = false;
  bool is3D = false;
  // A Ref must be tested before use, since the source can be destroyed while this entry still
  // exists.
  engine::Ref<engine::AudioSource> audioSource;
};

class AudioManager {
 public:
  static bool enableSound;
  static bool enableMusic;
  static float musicVolume;
  static float sfxVolume;
  // Ordered by uid. Inserting leaves references to other entries valid, but erasing inside a loop
  // requires stepping the iterator past the entry first.
  static std::map<int64_t, AudioInfo> sourceCache;
  static std::set<std::string> repeatCahce;
  static engine::Ref<engine::GameObject> audioNode;
  static std::deque<engine::Ref<engine::AudioSource>> simpleAudioPool;

  static void InitAudioListener(engine::Transform* transform);
  static void SetAudioListener(engine::Transform* transform);

  // Arguments after clipName are positional: a bool passed third converts to volume 1 and leaves
  // loop false.
  static int64_t PlayClip(AudioType audioType, const std::string& clipName, float volume = 1, float pitch = 1,
                          bool loop = false, bool repeatCheck = false);
  static int64_t PlayClip(AudioType audioType, const std::string& clipName, engine::Vector3 position, float volume = 1,
                          float pitch = 1, bool loop = false, bool repeatCheck = false);
  static int64_t PlayClip(AudioType audioType, const std::string& clipName, engine::Transform* transform,
                          engine::Vector3 position, float volume = 1, float pitch = 1, bool loop = false,
                          bool repeatCheck = false);

  static void Stop(const std::string& clipName);
  static void Stop(const std::string& clipName, AudioType audioType);
  static void Stop(int64_t clipUID);
  static void StopAll();

  // Omitting volume or pitch passes 1, not the value the sound currently has, so pass both to keep
  // them.
  static bool ModifyClip(int64_t id, const std::string& clipName, float volume = 1, float pitch = 1);

  static void Pause();
  static void Pause(AudioType audioType);
  static void Pause(const std::string& clipName);
  static void Pause(const std::string& clipName, AudioType audioType);
  static void Pause(int64_t clipUID);
  static void Resume();
  static void Resume(AudioType audioType);
  static void Resume(const std::string& clipName);
  static void Resume(const std::string& clipName, AudioType audioType);
  static void Resume(int64_t clipUID);
  static void Mute();
  static void Mute(AudioType audioType);
  static void Mute(const std::string& clipName);
  static void Mute(const std::string& clipName, AudioType audioType);
  static void Mute(int64_t clipUID);
  static void UnMute();
  static void UnMute(AudioType audioType);
  static void UnMute(const std::string& clipName);
  static void UnMute(const std::string& clipName, AudioType audioType);
  static void UnMute(int64_t clipUID);

  static void SetMusicEnable(bool value);
  static void SetSoundEnable(bool value);

  static void ReleaseIdleAudioSource();

  // Forgets every sound and the listener node (tests start from scratch).
  static void ResetForTests();

 private:
  static int64_t Play(AudioType audioType, const std::string& clipName, bool positioned, engine::Transform* parent,
                      engine::Vector3 position, float volume, float pitch, bool loop, bool repeatCheck);
  static void Release(int64_t uid);
  // Linear, with -80 giving 0, -20 giving 0.75 and 0 giving 1. Nothing is clamped, so inputs
  // outside -80 to 0 land outside 0 to 1.
  static float MixerValueToNormalized(float mixerValue) { return mixerValue / 80 + 1; }
  // The exact inverse: 0.75 becomes -20. It does not clamp either, so 1.5 becomes 40.
  static float NormalizedToMixerValue(float normalizedValue) { return (normalizedValue - 1) * 80; }
};

}  // namespace framework
