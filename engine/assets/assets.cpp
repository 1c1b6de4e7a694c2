/*
 * Reads and writes single texture pixels as colours from 0 to 1, with coordinates outside the
 * texture reading as clear and writing nothing, and registers the asset kinds.
 */
#include "engine/assets/assets.h"

namespace engine {

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  // Adding 0.5 before the cast rounds to the nearest byte, so 0.5 becomes 128. Clamping first
  // keeps the result within 0 to 255.
  auto q = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  p[0] = q(c.r);
  p[1] = q(c.g);
  p[2] = q(c.b);
  p[3] = q(c.a);
}

}  // namespace engine

#include "engine/core/type_registry.h"

namespace engine {
// The registry's names are the asset kinds of bundles and the address book.
VESK_REGISTER_TYPE(Texture2D, Object);
VESK_REGISTER_TYPE(Sprite, Object);
VESK_REGISTER_TYPE(SpriteAtlas, Object);
VESK_REGISTER_TYPE(AudioClip, Object);
VESK_REGISTER_TYPE(TextAsset, Object);
VESK_REGISTER_TYPE(Material, Object);
}  // namespace engine
