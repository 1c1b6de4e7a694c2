/*
 * Moves images and sounds between file bytes held in strings and the engine's textures and clips.
 * SDL_image and libsndfile do the format work over in-memory streams, so only ReadFileBytes
 * touches the disk. Images are flipped on the way in and out, because image files start at the top
 * row and textures at the bottom. The sound functions share one set of callbacks that make a
 * string behave like a seekable file.
 */
#include "engine/assets/asset_codecs.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sndfile.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

bool ReadFileBytes(const std::string& path, std::string& out) {
  std::error_code ec;
  // Passing an error_code makes a failed check return false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return static_cast<bool>(in) || in.eof();
}

std::shared_ptr<Texture2D> DecodeImage(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  // The 1 makes SDL_image close the stream, on failure as well, so it isn't closed here.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return nullptr;
  auto tex = std::make_shared<Texture2D>(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  // Files keep their top row first; textures keep the bottom row first.
  for (int y = 0; y < rgba->h; ++y) {
    // Copied row by row because a surface row can carry padding, making pitch larger than width *
    // 4. With a height of 4, file row 0 lands in texture row 3.
    std::memcpy(&tex->pixels()[static_cast<std::size_t>(rgba->h - 1 - y) * rgba->w * 4],
                src + static_cast<std::size_t>(y) * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  tex->Apply();
  return tex;
}

namespace {
// SDL expects the count of items written, not bytes, so returning `num` reports full success.
size_t WriteToString(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
  auto* out = static_cast<std::string*>(ctx->hidden.unknown.data1);
  out->append(static_cast<const char*>(ptr), size * num);
  return num;
}
}  // namespace

std::string EncodePng(const Texture2D& texture) {
  if (texture.width() <= 0 || texture.height() <= 0) return {};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, texture.width(), texture.height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  SDL_LockSurface(s);
  for (int y = 0; y < texture.height(); ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                &texture.pixels()[static_cast<std::size_t>(texture.height() - 1 - y) * texture.width() * 4],
                static_cast<std::size_t>(texture.width()) * 4);
  }
  SDL_UnlockSurface(s);
  std::string out;
  SDL_RWops* rw = SDL_AllocRW();
  rw->write = WriteToString;
  // Called by the save below, whose last argument asks for the stream to be closed. It frees only
  // the stream struct; the bytes stay in `out`.
  rw->close = [](SDL_RWops* ctx) {
    SDL_FreeRW(ctx);
    return 0;
  };
  rw->hidden.unknown.data1 = &out;
  int rc = IMG_SavePNG_RW(s, rw, 1);
  SDL_FreeSurface(s);
  if (rc != 0) return {};
  return out;
}

namespace {
struct MemFile {
  std::string* bytes;
  sf_count_t pos = 0;
};
sf_count_t VLen(void* u) { return static_cast<sf_count_t>(static_cast<MemFile*>(u)->bytes->size()); }
// A position past the end is allowed: VRead then returns 0, and VWrite fills the gap with zeros as
// it grows the string.
sf_count_t VSeek(sf_count_t off, int whence, void* u) {
  auto* m = static_cast<MemFile*>(u);
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : VLen(u);
  sf_count_t p = base + off;
  if (p < 0) p = 0;
  m->pos = p;
  return p;
}
sf_count_t VRead(void* ptr, sf_count_t count, void* u) {
  auto* m = static_cast<MemFile*>(u);
  sf_count_t size = VLen(u);
  if (m->pos >= size) return 0;
  sf_count_t n = std::min(count, size - m->pos);
  std::memcpy(ptr, m->bytes->data() + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
// Overwrites in place and grows only when needed: with 44 bytes, writing 8 at position 40 makes
// 48. Overwriting is what lets libsndfile go back and update the header.
sf_count_t VWrite(const void* ptr, sf_count_t count, void* u) {
  auto* m = static_cast<MemFile*>(u);
  auto need = static_cast<std::size_t>(m->pos + count);
  if (m->bytes->size() < need) m->bytes->resize(need);
  std::memcpy(m->bytes->data() + m->pos, ptr, static_cast<std::size_t>(count));
  m->pos += count;
  return count;
}
sf_count_t VTell(void* u) { return static_cast<MemFile*>(u)->pos; }
}  // namespace

std::shared_ptr<AudioClip> DecodeAudio(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  // MemFile needs a writable string because VWrite uses it too, so the const input is copied.
  std::string copy = bytes;
  MemFile m{&copy};
  SF_VIRTUAL_IO io{VLen, VSeek, VRead, VWrite, VTell};
  SF_INFO info{};
  SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &m);
  if (!f) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->channels = info.channels;
  clip->frequency = info.samplerate;
  clip->samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
  sf_count_t got = sf_readf_short(f, clip->samples.data(), info.frames);
  // Cut to the frames really decoded, in case the header promised more. A frame holds one sample
  // per channel, so 1000 stereo frames are 2000 samples.
  clip->samples.resize(static_cast<std::size_t>(got) * info.channels);
  sf_close(f);
  return clip;
}

std::string EncodeWav(const AudioClip& clip) {
  if (clip.channels <= 0 || clip.frequency <= 0) return {};
  std::string out;
  MemFile m{&out};
  SF_VIRTUAL_IO io{VLen, VSeek, VRead, VWrite, VTell};
  SF_INFO info{};
  info.channels = clip.channels;
  info.samplerate = clip.frequency;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &m);
  if (!f) return {};
  sf_writef_short(f, clip.samples.data(), clip.sampleCount());
  // Closing puts the final sizes into the header, so it must come before `out` is returned.
  sf_close(f);
  return out;
}

}  // namespace engine
