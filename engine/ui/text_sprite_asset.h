#pragma once
// Named sets of sprites that labels place inline with <sprite="asset" name="glyph">.
// Assets are registered with the current engine by name; the registry holds them
// weakly, so an unloaded asset's glyphs simply stop drawing.
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/ref.h"

namespace engine {

class TextSpriteAsset : public Object {
 public:
  // Glyph names in index order.
  std::vector<std::pair<std::string, Ref<Sprite>>> glyphs;
  void Add(std::string glyphName, Sprite* s) { glyphs.emplace_back(std::move(glyphName), s); }
  Sprite* FindGlyph(const std::string& glyphName) const;
  Sprite* At(int index) const;

  static void Register(TextSpriteAsset* asset);
  static TextSpriteAsset* FindAsset(const std::string& assetName);
  // The asset used by tags that name none.
  static void SetDefault(TextSpriteAsset* asset);
  static TextSpriteAsset* Default();
};

}  // namespace engine
