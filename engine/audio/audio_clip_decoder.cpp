/*
 * Decodes a sound held in a string through libsndfile, which reads it by way of callbacks as if it
 * were a file. The string isn't copied, so it must stay unchanged during the call. Only mono and
 * stereo sounds give a clip.
 */
#include "engine/audio/audio_clip_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

struct Memory {
  const std::string* bytes;
  sf_count_t at = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes->size()); }
// Clamping to 0..size is what Read depends on: it keeps `left` from going negative.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<Memory*>(user);
  sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset;
  m->at = std::clamp<sf_count_t>(to, 0, size);
  return m->at;
}
sf_count_t Read(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<Memory*>(user);
  sf_count_t left = static_cast<sf_count_t>(m->bytes->size()) - m->at;
  sf_count_t n = std::min(count, left);
  if (n > 0) std::memcpy(ptr, m->bytes->data() + m->at, static_cast<size_t>(n));
  m->at += n;
  return n;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Memory*>(user)->at; }

}  // namespace

std::unique_ptr<AudioClip> DecodeAudioClip(const std::string& bytes, const std::string& name, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<AudioClip> {
    if (error) *error = "audio clip \"" + name + "\": " + why;
    return nullptr;
  };
  Memory mem{&bytes};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &mem);
  // No handle exists after a failed open, so the reason is asked for with a null one.
  if (!f) return fail(sf_strerror(nullptr));
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0) {
    sf_close(f);
    return fail("unsupported channel count or rate");
  }
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(name);
  clip->channels = info.channels;
  clip->frequency = info.samplerate;
  clip->samples.resize(static_cast<size_t>(info.frames) * info.channels);
  sf_count_t got = sf_readf_short(f, clip->samples.data(), info.frames);
  sf_close(f);
  // A negative count would turn into a huge size in the cast, so it is raised to 0 first. Fewer
  // frames than the header stated shorten the clip.
  clip->samples.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * info.channels);
  return clip;
}

}  // namespace engine
