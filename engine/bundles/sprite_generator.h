#pragma once
// Placeholder images drawn from a sprite's "generate" object in a bundle list: a list
// of layers (shapes, labels, groups, effects), antialiased, the same pixels on every
// run. The form is described in content_builder.h.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"

namespace engine {

// Named groups that "use" layers draw: {"size": [w, h], "layers": [...]}.
using SpritePresets = std::map<std::string, nlohmann::json>;

// The image of a "generate" object; problems are appended to `errors`, and the
// layers that can be drawn still are.
std::shared_ptr<Texture2D> GenerateSprite(const nlohmann::json& generate, const SpritePresets& presets,
                                          std::vector<std::string>& errors);

// A picture composed of layers on a transparent canvas (origin at the top left,
// y down), for tools that lay generated sprites out, such as the contact sheet.
class SpriteCanvas {
 public:
  SpriteCanvas(int width, int height);
  ~SpriteCanvas();
  SpriteCanvas(SpriteCanvas&&) noexcept;
  SpriteCanvas& operator=(SpriteCanvas&&) noexcept;

  int width() const;
  int height() const;
  // Draws a list of layers in canvas pixels.
  void Draw(const nlohmann::json& layers, const SpritePresets& presets, std::vector<std::string>& errors);
  // Draws a texture (row 0 at the bottom, as textures keep it) with its top left at
  // (x, y), scaled by `scale` (box-filtered when smaller).
  void Blit(const Texture2D& texture, int x, int y, float scale);
  std::shared_ptr<Texture2D> ToTexture() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
