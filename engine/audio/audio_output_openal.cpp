// The device output over OpenAL Soft. Sources are head-relative at the origin:
// the game's sources are plain (non-spatial) ones.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "engine/assets/assets.h"
#include "engine/audio/audio_output.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class OpenALAudioOutput final : public AudioOutput {
 public:
  OpenALAudioOutput(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~OpenALAudioOutput() override {
    for (auto& [source, buffer] : voices_) {
      alDeleteSources(1, &source);
      if (buffer) alDeleteBuffers(1, &buffer);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  bool IsNull() const override { return false; }

  uint32_t CreateVoice() override {
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    voices_[source] = 0;
    return source;
  }
  void DestroyVoice(uint32_t voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    ALuint source = voice;
    alSourceStop(source);
    alDeleteSources(1, &source);
    if (it->second) alDeleteBuffers(1, &it->second);
    voices_.erase(it);
  }
  void SetClip(uint32_t voice, const AudioClip* clip) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    ALuint source = voice;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    if (it->second) alDeleteBuffers(1, &it->second);
    it->second = 0;
    if (!clip || clip->samples.empty() || clip->channels < 1 || clip->channels > 2) return;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      return;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    it->second = buffer;
  }
  void SetGain(uint32_t voice, float gain) override {
    if (voices_.count(voice)) alSourcef(voice, AL_GAIN, gain);
  }
  void SetPitch(uint32_t voice, float pitch) override {
    // OpenAL takes only positive pitch; a stopped pitch is rendered as silence.
    if (voices_.count(voice)) alSourcef(voice, AL_PITCH, pitch > 0.01f ? pitch : 0.01f);
  }
  void SetLoop(uint32_t voice, bool loop) override {
    if (voices_.count(voice)) alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
  void Play(uint32_t voice, int offsetSamples) override {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second) return;
    alSourceStop(voice);
    alSourcei(voice, AL_SAMPLE_OFFSET, offsetSamples);
    alSourcePlay(voice);
  }
  void Pause(uint32_t voice) override {
    if (voices_.count(voice)) alSourcePause(voice);
  }
  void Stop(uint32_t voice) override {
    if (voices_.count(voice)) alSourceStop(voice);
  }

 private:
  ALCdevice* device_;
  ALCcontext* context_;
  std::unordered_map<ALuint, ALuint> voices_;  // source -> its buffer
};

}  // namespace

std::unique_ptr<AudioOutput> MakeOpenALAudioOutput() {
  ALCdevice* device = nullptr;
  // Looking for a device, the sound libraries print a page of their own for each
  // backend that has none; that is kept off the console unless the device opens.
  // A log level asked for in the environment shows it all.
  if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) {
    device = alcOpenDevice(nullptr);
  } else {
    const std::string said = Debug::CaptureStandardError([&] { device = alcOpenDevice(nullptr); });
    if (device && !said.empty()) std::fputs(said.c_str(), stderr);
  }
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenALAudioOutput>(device, context);
}

}  // namespace engine
