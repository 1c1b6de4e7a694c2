#pragma once
// Decoding and encoding of asset files: PNG images (SDL_image) and WAV/OGG/FLAC sounds
// (libsndfile). Decoders return null on bad data; they never throw.
#include <memory>
#include <string>

#include "engine/assets/assets.h"

namespace engine {

// The whole file; false when it is missing or unreadable.
bool ReadFileBytes(const std::string& path, std::string& out);

std::shared_ptr<Texture2D> DecodeImage(const std::string& bytes);
// PNG bytes of the texture; empty on failure.
std::string EncodePng(const Texture2D& texture);

std::shared_ptr<AudioClip> DecodeAudio(const std::string& bytes);
// 16-bit PCM WAV bytes of the clip; empty on failure.
std::string EncodeWav(const AudioClip& clip);

}  // namespace engine
