#pragma once
// The device seam of the audio module. Playback state (position, playing, paused)
// is kept by the sources on the engine's clock, so every output behaves alike and
// tests are exact; an output only renders what the sources tell it. The null
// output renders nothing: it serves headless runs and machines without a device.
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual bool IsNull() const = 0;
  // A voice id, 0 when the output has none to give.
  virtual uint32_t CreateVoice() = 0;
  virtual void DestroyVoice(uint32_t voice) = 0;
  virtual void SetClip(uint32_t voice, const AudioClip* clip) = 0;
  virtual void SetGain(uint32_t voice, float gain) = 0;
  virtual void SetPitch(uint32_t voice, float pitch) = 0;
  virtual void SetLoop(uint32_t voice, bool loop) = 0;
  virtual void Play(uint32_t voice, int offsetSamples) = 0;
  virtual void Pause(uint32_t voice) = 0;
  virtual void Stop(uint32_t voice) = 0;

  // The output in use, opened on first use: the device's unless the null output
  // was asked for (UseNullOutput, or VESK_AUDIO=null) or no device opens.
  static AudioOutput& Get();
  // Asks for the null output from now on (headless runs); closes a device output.
  static void UseNullOutput();
  static void Shutdown();
};

std::unique_ptr<AudioOutput> MakeNullAudioOutput();
// Null when no device opens.
std::unique_ptr<AudioOutput> MakeOpenALAudioOutput();

}  // namespace engine
