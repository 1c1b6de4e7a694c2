#include "engine/platform/window_sdl.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

struct SdlWindow::Impl {
  Engine* engine = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  int inputHook = 0;
  int renderHook = 0;
  bool fullscreen = false;
};

bool DisplayAvailable() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

std::unique_ptr<SdlWindow> SdlWindow::Open(Engine& engine, const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogWarning(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, flags);
  if (!w) {
    Debug::LogWarning(std::string("no window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<SdlWindow> win(new SdlWindow());
  win->impl_ = std::make_unique<Impl>();
  Impl* impl = win->impl_.get();
  impl->engine = &engine;
  impl->window = w;
  impl->fullscreen = config.fullscreen;
  impl->renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  SdlWindow* self = win.get();
  impl->inputHook = engine.AddHook(FramePhase::Input, [impl, self] {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT: impl->engine->RequestQuit(); break;
        case SDL_KEYDOWN:
          if (ev.key.keysym.sym == SDLK_F11) self->ToggleFullscreen();
          break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            impl->engine->SendApplicationFocus(false);
            impl->engine->SendApplicationPause(true);
          } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            impl->engine->SendApplicationFocus(true);
            impl->engine->SendApplicationPause(false);
          }
          break;
        default: break;
      }
    }
  });
  impl->renderHook = engine.AddHook(FramePhase::Render, [impl] {
    if (!impl->renderer) return;
    SDL_SetRenderDrawColor(impl->renderer, 24, 28, 40, 255);
    SDL_RenderClear(impl->renderer);
    SDL_RenderPresent(impl->renderer);
  });
  return win;
}

void SdlWindow::ToggleFullscreen() {
  impl_->fullscreen = !impl_->fullscreen;
  SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

SdlWindow::~SdlWindow() {
  if (!impl_) return;
  if (Engine::Current() == impl_->engine) {
    impl_->engine->RemoveHook(impl_->inputHook);
    impl_->engine->RemoveHook(impl_->renderHook);
  }
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace engine
