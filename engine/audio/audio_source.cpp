/*
 * Works out the playback position by arithmetic instead of asking the output for it. While
 * playing, the position is an anchor in samples plus the seconds since the anchor was taken, times
 * the clip's frequency and the pitch. Changes to pitch or looping therefore fix the position
 * reached so far and take a new anchor. The output voice is only sent commands, never read back.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace engine {

VESK_REGISTER_TYPE(AudioSource, Behaviour);
VESK_REGISTER_TYPE(AudioListener, Behaviour);

AudioSource::AudioSource() { voice_ = AudioOutput::Get().CreateVoice(); }

AudioSource::~AudioSource() {
  if (voice_) AudioOutput::Get().DestroyVoice(voice_);
}

double AudioSource::Now() {
  Engine* e = Engine::Current();
  return e ? e->time().unscaledTime : 0.0;
}

// Notices lazily that a one-shot has played out, so even const getters may change the mutable
// state.
void AudioSource::Settle() const {
  if (state_ != State::Playing) return;
  AudioClip* c = clip_.Get();
  if (!c || c->sampleCount() <= 0) {
    state_ = State::Stopped;
    anchorSamples_ = 0;
    return;
  }
  if (loop_) return;
  // At 44100 Hz and pitch 2, a clip of 44100 samples started at 0 ends after 0.5 s.
  double pos = anchorSamples_ + (Now() - anchorTime_) * c->frequency * pitch_;
  if (pos >= c->sampleCount()) {
    state_ = State::Stopped;
    anchorSamples_ = 0;
  }
}

double AudioSource::PositionNow() const {
  Settle();
  AudioClip* c = clip_.Get();
  if (!c || c->sampleCount() <= 0) return 0;
  if (state_ != State::Playing) return anchorSamples_;
  double pos = anchorSamples_ + (Now() - anchorTime_) * c->frequency * pitch_;
  if (loop_) pos = std::fmod(pos, static_cast<double>(c->sampleCount()));
  return pos;
}

void AudioSource::SetClip(AudioClip* clip) {
  Stop();
  clip_ = clip;
  anchorSamples_ = 0;
  AudioOutput::Get().SetClip(voice_, clip);
}

void AudioSource::SetLoop(bool loop) {
  if (loop_ == loop) return;
  // Read under the old flag: position 2300 in a looping clip of 1000 samples folds to 300, but
  // with looping already off it would count as finished.
  double pos = PositionNow();
  loop_ = loop;
  anchorSamples_ = pos;
  anchorTime_ = Now();
  AudioOutput::Get().SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Mathf::Clamp01(volume);
  PushGain();
}

void AudioSource::SetPitch(float pitch) {
  // Taken at the old pitch, or the time already played would be rescaled too and the position
  // would jump.
  double pos = PositionNow();
  pitch_ = Mathf::Clamp(pitch, 0.0f, 3.0f);
  anchorSamples_ = pos;
  anchorTime_ = Now();
  AudioOutput::Get().SetPitch(voice_, pitch_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  PushGain();
}

void AudioSource::PushGain() { AudioOutput::Get().SetGain(voice_, mute_ ? 0.0f : volume_); }

void AudioSource::Play() {
  AudioClip* c = clip_.Get();
  if (!c) return;
  // A stopped source keeps its anchor, which SetTimeSamples may have set; a playing or paused one
  // restarts at 0.
  if (state_ != State::Stopped) anchorSamples_ = 0;
  state_ = State::Playing;
  anchorTime_ = Now();
  AudioOutput& out = AudioOutput::Get();
  out.SetLoop(voice_, loop_);
  out.SetPitch(voice_, pitch_);
  PushGain();
  out.Play(voice_, static_cast<int>(anchorSamples_));
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  anchorSamples_ = 0;
  AudioOutput::Get().Stop(voice_);
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  // Must come before the state changes, because PositionNow returns the old anchor unless the
  // source is playing.
  anchorSamples_ = PositionNow();
  state_ = State::Paused;
  AudioOutput::Get().Pause(voice_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  anchorTime_ = Now();
  AudioOutput::Get().Play(voice_, static_cast<int>(anchorSamples_));
}

bool AudioSource::isPlaying() const {
  Settle();
  return state_ == State::Playing;
}

bool AudioSource::isPaused() const { return state_ == State::Paused; }

int AudioSource::timeSamples() const { return static_cast<int>(PositionNow()); }

void AudioSource::SetTimeSamples(int samples) {
  AudioClip* c = clip_.Get();
  // The last valid position is one below the count: asking for 5000 of 1000 samples gives 999.
  int limit = c ? std::max(0, c->sampleCount() - 1) : 0;
  anchorSamples_ = std::clamp(samples, 0, limit);
  anchorTime_ = Now();
  if (isPlaying()) AudioOutput::Get().Play(voice_, static_cast<int>(anchorSamples_));
}

float AudioSource::time() const {
  AudioClip* c = clip_.Get();
  return c && c->frequency > 0 ? static_cast<float>(PositionNow() / c->frequency) : 0.0f;
}

// A source switched off with its object stops, as on the engine the game was
// written for.
void AudioSource::EngineDisable() { Stop(); }

void AudioSource::EngineDestroy() { Stop(); }

namespace {
int& ListenerCount() {
  static int n = 0;
  return n;
}
}  // namespace

AudioListener::AudioListener() { ++ListenerCount(); }
AudioListener::~AudioListener() { --ListenerCount(); }
int AudioListener::count() { return ListenerCount(); }

}  // namespace engine
