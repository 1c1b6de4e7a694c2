/*
 * Looks up sprite glyphs by name or index and keeps a registry of named assets plus one default.
 * The registry is a module of the current engine, so the static methods need one: without it,
 * registering does nothing and lookups return null.
 */
#include "engine/ui/text_sprite_asset.h"

#include "engine/core/engine.h"

namespace engine {
namespace {
struct SpriteAssets {
  explicit SpriteAssets(Engine&) {}
  std::vector<Ref<TextSpriteAsset>> assets;
  Ref<TextSpriteAsset> fallback;
};
SpriteAssets* Assets() {
  Engine* e = Engine::Current();
  return e ? &e->Module<SpriteAssets>() : nullptr;
}
}  // namespace

Sprite* TextSpriteAsset::FindGlyph(const std::string& glyphName) const {
  // With duplicate names the first glyph added is found.
  for (const auto& [n, s] : glyphs)
    if (n == glyphName) return s.Get();
  return nullptr;
}

Sprite* TextSpriteAsset::At(int index) const {
  return (index >= 0 && index < static_cast<int>(glyphs.size())) ? glyphs[static_cast<std::size_t>(index)].second.Get() : nullptr;
}

void TextSpriteAsset::Register(TextSpriteAsset* asset) {
  SpriteAssets* a = Assets();
  if (!a || !asset) return;
  // Removes dead entries and those of the same name, so a repeated registration replaces the
  // earlier one and no duplicates build up.
  std::erase_if(a->assets, [&](const Ref<TextSpriteAsset>& r) { return !r || r->name() == asset->name(); });
  a->assets.emplace_back(asset);
}

TextSpriteAsset* TextSpriteAsset::FindAsset(const std::string& assetName) {
  SpriteAssets* a = Assets();
  if (!a) return nullptr;
  for (const auto& r : a->assets)
    if (TextSpriteAsset* p = r.Get(); p && p->name() == assetName) return p;
  return nullptr;
}

void TextSpriteAsset::SetDefault(TextSpriteAsset* asset) {
  if (SpriteAssets* a = Assets()) a->fallback = asset;
}

TextSpriteAsset* TextSpriteAsset::Default() {
  SpriteAssets* a = Assets();
  return a ? a->fallback.Get() : nullptr;
}

}  // namespace engine
