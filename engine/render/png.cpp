/*
 * Converts between textures, whose rows start at the bottom, and PNG files, whose rows start at
 * the top, using SDL surfaces as the step between. Both directions copy whole rows into the
 * mirrored position and report failure through the return value, with the reason put in the
 * optional error string.
 */
#include "engine/render/png.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

bool WritePng(const Texture2D& tex, const std::string& path, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  int w = tex.width(), h = tex.height();
  if (w <= 0 || h <= 0) return fail("empty texture");
  // SDL does not copy this buffer, so it must outlive the surface made from it below.
  std::vector<uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
  const auto& px = tex.pixels();
  std::size_t stride = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // With h = 3, row 0 lands in row 2 and row 1 stays in place.
    std::memcpy(rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, px.data() + static_cast<std::size_t>(y) * stride, stride);
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), w, h, 32, static_cast<int>(stride), SDL_PIXELFORMAT_RGBA32);
  if (!s) return fail(SDL_GetError());
  std::filesystem::path target(path);
  std::filesystem::path tmp = target;
  tmp += ".tmp";
  int rc = IMG_SavePNG(s, tmp.string().c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return fail(std::string("cannot write ") + path + ": " + IMG_GetError());
  }
  std::error_code ec;
  // The target is replaced after the image has been written in full, so a failed encode leaves an
  // existing file as it was.
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return fail("cannot write " + path + ": " + ec.message());
  }
  return true;
}

std::unique_ptr<Texture2D> ReadPng(const std::string& path, std::string* error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (error) *error = std::string("cannot read ") + path + ": " + IMG_GetError();
    return nullptr;
  }
  // Files may hold palettes or other layouts; the row copy below needs four bytes per pixel in
  // RGBA order.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  auto tex = std::make_unique<Texture2D>(s->w, s->h);
  std::size_t stride = static_cast<std::size_t>(s->w) * 4;
  SDL_LockSurface(s);
  // The source advances by pitch, which may include padding, and the texture by its tight stride.
  for (int y = 0; y < s->h; ++y) {
    std::memcpy(tex->pixels().data() + static_cast<std::size_t>(s->h - 1 - y) * stride,
                static_cast<const uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch, stride);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  tex->Apply();
  return tex;
}

}  // namespace engine
