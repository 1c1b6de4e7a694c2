/*
 * Measures and renders label text through SDL_ttf, caching opened fonts by size, and measurements
 * and textures by text, size and weight. Every path to a font goes through Open(), which asks
 * available() to find a file and start the library on first need. When that fails, measuring falls
 * back to estimates and Render() returns null.
 */
#include "engine/ui/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {
namespace {
std::string g_overridePath;

// Code points in a UTF-8 string (for the fallback measure).
int CodePoints(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a three-byte Chinese
  // character counts once.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

Font& Font::Default() {
  static Font font;
  return font;
}

// Drops everything derived from the old file and clears tried_, so the next use searches again
// with the new path first.
void Font::SetDefaultPath(std::string path) {
  g_overridePath = std::move(path);
  Font& f = Default();
  for (auto& [size, ptr] : f.fonts_) TTF_CloseFont(static_cast<TTF_Font*>(ptr));
  f.fonts_.clear();
  f.sizes_.clear();
  f.rendered_.clear();
  f.retired_.clear();
  f.tried_ = false;
  f.path_.clear();
}

Font::~Font() {
  // Fonts have to be closed before TTF_Quit() shuts the library down.
  for (auto& [size, ptr] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(ptr));
  if (TTF_WasInit()) TTF_Quit();
}

bool Font::available() {
  if (!tried_) {
    // Set before the search, so a failure is remembered and its warning is not repeated on each
    // call.
    tried_ = true;
    std::vector<std::string> candidates;
    if (!g_overridePath.empty()) candidates.push_back(g_overridePath);
    if (const char* env = std::getenv("VESK_FONT")) candidates.emplace_back(env);
    candidates.insert(candidates.end(), {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                         "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    for (const auto& c : candidates) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(c, ec)) {
        path_ = c;
        break;
      }
    }
    if (path_.empty()) {
      Debug::LogWarning("no label font found: texts are measured but not drawn");
    } else if (!TTF_WasInit() && TTF_Init() != 0) {
      Debug::LogWarning(std::string("the font library did not start: ") + TTF_GetError());
      path_.clear();
    }
  }
  return !path_.empty();
}

void* Font::Open(int size) {
  size = std::max(1, size);
  if (!available()) return nullptr;
  auto it = fonts_.find(size);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(path_.c_str(), size, 0);
  if (!f) Debug::LogWarning("cannot open font " + path_ + ": " + TTF_GetError());
  // A failed open is stored as null too, so that size is not tried again.
  fonts_[size] = f;
  return f;
}

Vector2 Font::Measure(const std::string& utf8, int size, bool bold) {
  auto key = std::make_tuple(utf8, size, bold);
  if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
  // The estimate used without a font: four characters at size 20 measure 40 x 20.
  Vector2 out(CodePoints(utf8) * size * 0.5f, static_cast<float>(size));
  if (auto* f = static_cast<TTF_Font*>(Open(size))) {
    // Both weights share one font object per size, so the style is set before each use.
    TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0) out = Vector2(w, h);
  }
  if (sizes_.size() > 20000) sizes_.clear();
  sizes_[key] = out;
  return out;
}

float Font::LineHeight(int size) {
  auto* f = static_cast<TTF_Font*>(Open(size));
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : size * 1.2f;
}

float Font::Ascent(int size) {
  auto* f = static_cast<TTF_Font*>(Open(size));
  return f ? static_cast<float>(TTF_FontAscent(f)) : size * 0.9f;
}

const Texture2D* Font::Render(const std::string& utf8, int size, bool bold) {
  if (utf8.empty()) return nullptr;
  auto key = std::make_tuple(utf8, size, bold);
  if (auto it = rendered_.find(key); it != rendered_.end()) return it->second.get();
  auto* f = static_cast<TTF_Font*>(Open(size));
  if (!f) return nullptr;
  TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  auto tex = std::make_unique<Texture2D>(rgba->w, rgba->h);
  std::size_t stride = static_cast<std::size_t>(rgba->w) * 4;
  SDL_LockSurface(rgba);
  // Rows are copied bottom to top: in a three-row image, source row 0 lands in row 2. Copying one
  // row at a time also skips padding when the surface pitch exceeds the stride.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(tex->pixels().data() + static_cast<std::size_t>(rgba->h - 1 - y) * stride,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, stride);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  // Strings drawn earlier in this frame may still be in its draw list: they are
  // kept one more round before they go.
  if (rendered_.size() > 4000) {
    // Assigning over retired_ frees the batch before it, so a returned texture outlives one
    // overflow of the cache but not a second. Callers must not keep the pointer for long.
    retired_ = std::move(rendered_);
    rendered_.clear();
  }
  const Texture2D* raw = tex.get();
  rendered_[key] = std::move(tex);
  return raw;
}

}  // namespace engine
