#pragma once
// Decodes a sound file held in memory (WAV, OGG/Vorbis, FLAC ...) into a clip of
// 16-bit samples. Bad bytes give null and the reason in `error`.
#include <memory>
#include <string>

#include "engine/assets/assets.h"

namespace engine {

std::unique_ptr<AudioClip> DecodeAudioClip(const std::string& bytes, const std::string& name, std::string* error = nullptr);

}  // namespace engine
