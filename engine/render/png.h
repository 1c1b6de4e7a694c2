#pragma once
// PNG files to and from textures (rows flipped: files store the top row first).
#include <memory>
#include <string>

#include "engine/assets/assets.h"

namespace engine {

// Writes through a temporary file in the same folder; false (with the reason in
// `error`) when it cannot.
bool WritePng(const Texture2D& tex, const std::string& path, std::string* error = nullptr);
// Null (with the reason in `error`) when the file is missing or not an image.
std::unique_ptr<Texture2D> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace engine
