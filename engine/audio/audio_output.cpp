#include "engine/audio/audio_output.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

class NullAudioOutput final : public AudioOutput {
 public:
  bool IsNull() const override { return true; }
  // Hands out 1, 2, 3 and so on, so voices stay distinct though nothing plays.
  uint32_t CreateVoice() override { return ++next_; }
  void DestroyVoice(uint32_t) override {}
  void SetClip(uint32_t, const AudioClip*) override {}
  void SetGain(uint32_t, float) override {}
  void SetPitch(uint32_t, float) override {}
  void SetLoop(uint32_t, bool) override {}
  void Play(uint32_t, int) override {}
  void Pause(uint32_t) override {}
  void Stop(uint32_t) override {}

 private:
  uint32_t next_ = 0;
};

struct OutputState {
  std::unique_ptr<AudioOutput> output;
  bool nullRequested = false;
};

OutputState& State() {
  static OutputState s;
  return s;
}

bool NullFromEnvironment() {
  const char* v = std::getenv("VESK_AUDIO");
  return v && std::string(v) == "null";
}

}  // namespace

std::unique_ptr<AudioOutput> MakeNullAudioOutput() { return std::make_unique<NullAudioOutput>(); }

AudioOutput& AudioOutput::Get() {
  OutputState& s = State();
  if (!s.output) {
    if (!s.nullRequested && !NullFromEnvironment()) {
      s.output = MakeOpenALAudioOutput();
      if (!s.output) Debug::LogWarning("no sound device: the game plays without sound");
    }
    if (!s.output) s.output = MakeNullAudioOutput();
  }
  return *s.output;
}

// Drops a real output, which ends references got from Get earlier; the next Get builds the silent
// one. The request outlasts Shutdown.
void AudioOutput::UseNullOutput() {
  OutputState& s = State();
  s.nullRequested = true;
  if (s.output && !s.output->IsNull()) s.output.reset();
}

void AudioOutput::Shutdown() { State().output.reset(); }

}  // namespace engine
