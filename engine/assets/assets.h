#pragma once
// Asset kinds held by bundles and built-in resources. Assets are engine objects:
// their owner (a bundle, or the code that made them) keeps them alive, users hold
// Ref<T>, which reads null once the owner unloads them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// RGBA32 pixels, row 0 at the bottom as the engine the game was written for.
class Texture2D : public Object {
 public:
  Texture2D() = default;
  Texture2D(int width, int height) { Resize(width, height); }
  int width() const { return width_; }
  int height() const { return height_; }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    ++version_;
  }
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  // Marks the pixels changed, so renderers upload them again.
  void Apply() { ++version_; }
  unsigned version() const { return version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  unsigned version_ = 0;
};

class Sprite : public Object {
 public:
  std::shared_ptr<Texture2D> texture;
  Rect rect;                   // in texture pixels
  Vector2 pivot{0.5f, 0.5f};   // normalised within rect
  float pixelsPerUnit = 100;
  Vector4 border{0, 0, 0, 0};  // left, bottom, right, top, for sliced images
  Vector2 bounds() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

class SpriteAtlas : public Object {
 public:
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  // Null when the atlas has no sprite of that name.
  Sprite* GetSprite(const std::string& spriteName) const {
    auto it = sprites.find(spriteName);
    return it == sprites.end() ? nullptr : it->second.get();
  }
  int spriteCount() const { return static_cast<int>(sprites.size()); }
};

class AudioClip : public Object {
 public:
  int channels = 1;
  int frequency = 44100;
  std::vector<int16_t> samples;  // interleaved
  int sampleCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float length() const { return frequency > 0 ? static_cast<float>(sampleCount()) / frequency : 0.0f; }
};

class TextAsset : public Object {
 public:
  std::string bytes;  // the raw content; text() is the same bytes read as UTF-8
  const std::string& text() const { return bytes; }
};

class Material : public Object {
 public:
  std::string shader;
  std::map<std::string, float> floats;
  std::map<std::string, int> ints;
  std::map<std::string, Color> colors;
  std::map<std::string, std::shared_ptr<Texture2D>> textures;
};

}  // namespace engine
