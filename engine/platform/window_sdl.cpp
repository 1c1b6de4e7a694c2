#include "engine/platform/window_sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/display.h"

namespace engine {

struct SdlWindow::Impl {
  Engine* engine = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;
  int frameW = 0;
  int frameH = 0;
  int inputHook = 0;
  bool fullscreen = false;
};

bool DisplayAvailable() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

namespace {

void SyncScreen(SdlWindow::Impl& impl) {
  int w = 0, h = 0;
  if (impl.renderer) SDL_GetRendererOutputSize(impl.renderer, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(impl.window, &w, &h);
  ScreenState& s = impl.engine->screen();
  s.width = std::max(1, w);
  s.height = std::max(1, h);
  s.safeArea = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Present(SdlWindow::Impl& impl, const Texture2D& picture) {
  if (!impl.renderer) return;
  if (!impl.frame || impl.frameW != picture.width() || impl.frameH != picture.height()) {
    if (impl.frame) SDL_DestroyTexture(impl.frame);
    impl.frame = SDL_CreateTexture(impl.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, picture.width(),
                                   picture.height());
    impl.frameW = picture.width();
    impl.frameH = picture.height();
  }
  if (!impl.frame) return;
  SDL_UpdateTexture(impl.frame, nullptr, picture.pixels().data(), picture.width() * 4);
  SDL_RenderClear(impl.renderer);
  // Pictures keep their bottom row first.
  SDL_RenderCopyEx(impl.renderer, impl.frame, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL);
  SDL_RenderPresent(impl.renderer);
}

}  // namespace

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
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreen(*impl);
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
  // The screen is the window's drawable area; the game's canvases scale to it.
  SyncScreen(*impl);
  Display& display = Display::Get();
  display.SetBackend(RenderBackend::Window);
  display.presenter = [impl](const Texture2D& picture) { Present(*impl, picture); };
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
    if (Display* d = impl_->engine->FindModule<Display>()) {
      d->presenter = nullptr;
      d->SetBackend(RenderBackend::None);
    }
  }
  if (impl_->frame) SDL_DestroyTexture(impl_->frame);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace engine
