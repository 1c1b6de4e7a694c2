#pragma once
// A sound player on a scene object. Its playback runs on the engine's unscaled
// clock (sounds go on while game time is paused), so position and state read the
// same on every output; the output only renders them.
#include <cstdint>

#include "engine/assets/assets.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClip* clip() const { return clip_.Get(); }
  // Stops the source; the new clip plays from its start.
  void SetClip(AudioClip* clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  // clamped to [0, 3]
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  // Plays from the start (or from a position set while stopped).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Playing and not paused; false once a one-shot has played out.
  bool isPlaying() const;
  bool isPaused() const;
  // The play position in samples of the clip (0 when stopped or played out).
  int timeSamples() const;
  void SetTimeSamples(int samples);
  float time() const;

 protected:
  void EngineDisable() override;
  void EngineDestroy() override;

 private:
  enum class State { Stopped, Playing, Paused };
  double PositionNow() const;  // advances a finished one-shot to Stopped lazily
  void Settle() const;
  void PushGain();
  static double Now();

  Ref<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  bool mute_ = false;
  mutable State state_ = State::Stopped;
  mutable double anchorSamples_ = 0;  // position at anchorTime_
  double anchorTime_ = 0;
  uint32_t voice_ = 0;
};

// The ear of the scene: one per game. The game's sources are plain ones, so the
// listener's place matters only to where it sits in the hierarchy.
class AudioListener : public Behaviour {
 public:
  AudioListener();
  ~AudioListener() override;
  // Listeners alive now, in order of creation.
  static int count();
};

}  // namespace engine
