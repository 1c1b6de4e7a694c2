/*
 * Checks that an address is a plain http or https one, then hands it to the desktop only when a
 * window is in use; otherwise it is logged and counts as success.
 */
#include "engine/platform/open_url.h"

#include <SDL2/SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/display.h"

namespace engine {

bool IsOpenableUrl(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  if (!starts("https://") && !starts("http://")) return false;
  // Spaces and control characters are refused; unsigned keeps bytes from 0x80 up from comparing as
  // negative.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  // Something must follow the scheme: more than 8 characters for https, 7 for http.
  return url.size() > std::string("https://").size() - (starts("http://") ? 1 : 0);
}

bool OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Debug::LogError("OpenURL: refused address \"" + url + "\" (only http and https pages open)");
    return false;
  }
  Engine* e = Engine::Current();
  Display* d = e ? e->FindModule<Display>() : nullptr;
  if (!d || d->backend() != RenderBackend::Window) {
    Debug::Log("OpenURL: " + url);
    return true;
  }
  // SDL starts the desktop's opener directly, with no shell in between.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Debug::LogWarning(std::string("OpenURL: the browser did not start: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
