/*
 * Opens an SDL window, turns its events into engine input and shows frames in it. Open builds the
 * window, renderer, optional GPU backend and guard, then adds an Input phase hook and registers
 * with Display. On each run the hook checks for a lost window, then drains the SDL queue, passing
 * events through Feed before handling quit, fullscreen, size and focus itself. SyncScreen computes
 * the viewport that both drawing and pointer mapping use, so it has to follow each size change.
 * The destructor detaches from the engine before it frees the SDL objects.
 */
#include "engine/platform/window_sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/gpu_renderer.h"
#include "engine/platform/window_layout.h"
#include "engine/platform/x11_window_guard.h"
#include "engine/render/display.h"

namespace engine {

// The input hook and the presenter hold raw pointers to this state, so it has to stay in place
// until both are removed.
struct SdlWindow::Impl {
  Engine* engine = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Used by the software path alone; frameW and frameH are the size it was created for.
  SDL_Texture* frame = nullptr;
  int frameW = 0;
  int frameH = 0;
  // Slot i holds the finger reported as pointer i + 1; -1 marks a free slot.
  std::vector<SDL_FingerID> fingers;
  int inputHook = 0;
  bool fullscreen = false;
  int referenceWidth = 1080;
  int referenceHeight = 1920;
  // Where the picture goes in the drawable area.
  PixelRect viewport;
  // Draws through the renderer above, so it has to be destroyed before it.
  std::unique_ptr<GpuRenderer> gpu;
  // Null when the window is not guarded, so its uses test the pointer first.
  std::unique_ptr<X11WindowGuard> guard;
  bool lost = false;  // destroyed from outside: no more events or frames
};

// The variables' presence is enough. No connection is tried, so Open can still return null after
// this returned true.
bool DisplayAvailable() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

namespace {

// Sets the engine's screen to the picture's size without the bars: a 1920x1080 drawable with the
// default reference gives a 608x1080 screen. It has to run after the renderer and GPU backend
// exist, and again when the size changes.
void SyncScreen(SdlWindow::Impl& impl) {
  int w = 0, h = 0;
  if (impl.renderer) SDL_GetRendererOutputSize(impl.renderer, &w, &h);
  // Without a renderer, or when it reports no size, window coordinates stand in for pixels.
  if (w <= 0 || h <= 0) SDL_GetWindowSize(impl.window, &w, &h);
  impl.viewport = Letterbox(w, h, impl.referenceWidth, impl.referenceHeight);
  // The GPU backend does not go through Present, so it has to be told the rectangle here.
  if (impl.gpu) impl.gpu->SetViewport(impl.viewport);
  ScreenState& s = impl.engine->screen();
  s.width = impl.viewport.width;
  s.height = impl.viewport.height;
  // Starts at 0,0 because the bars lie outside the screen as the engine sees it.
  s.safeArea = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

// Window coordinates to screen pixels.
Vector2 ToScreen(SdlWindow::Impl& impl, float x, float y) {
  // Window coordinates and drawable pixels can differ on high-density displays, so both sizes are
  // fetched for the scale.
  int ww = 1, wh = 1, dw = 0, dh = 0;
  SDL_GetWindowSize(impl.window, &ww, &wh);
  if (impl.renderer) SDL_GetRendererOutputSize(impl.renderer, &dw, &dh);
  // The same fallback as in SyncScreen: the scale becomes 1 and matches the viewport computed
  // there.
  if (dw <= 0 || dh <= 0) {
    dw = ww;
    dh = wh;
  }
  PicturePoint p = WindowToPicture(x, y, ww, wh, dw, dh, impl.viewport);
  return {p.x, p.y};
}

KeyCode MapKey(SDL_Keycode k) {
  // The cast relies on KeyCode numbering letters and digits as SDL does, by their ASCII codes
  // (SDLK_a is 97).
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
  switch (k) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_F11: return KeyCode::F11;
    // Feed drops keys that map to None.
    default: return KeyCode::None;
  }
}

// Fingers get ids from 1 (0 is the mouse), freed when lifted.
int FingerId(SdlWindow::Impl& impl, SDL_FingerID f, bool release) {
  // A known finger keeps its id for the whole touch. The id is still returned on release, so the
  // caller can report the lift with it.
  for (std::size_t i = 0; i < impl.fingers.size(); ++i) {
    if (impl.fingers[i] == f) {
      if (release) impl.fingers[i] = -1;
      return static_cast<int>(i) + 1;
    }
  }
  // The lowest free slot is reused before the list grows. With fingers 1 and 2 down, lifting the
  // first and touching again gives id 1, while the other stays 2.
  for (std::size_t i = 0; i < impl.fingers.size(); ++i) {
    if (impl.fingers[i] == -1) {
      impl.fingers[i] = f;
      return static_cast<int>(i) + 1;
    }
  }
  impl.fingers.push_back(f);
  return static_cast<int>(impl.fingers.size());
}

void Feed(SdlWindow::Impl& impl, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as mouse events under this id; the finger events below already
      // cover them, so passing both would press twice.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      Vector2 p = ToScreen(impl, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      if (ev.type == SDL_MOUSEBUTTONDOWN) {
        Input::FeedPointerDown(0, p);
      } else {
        Input::FeedPointerUp(0, p);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p = ToScreen(impl, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      // With the left button held, motion is a drag of pointer 0; otherwise it is only a hover.
      if (ev.motion.state & SDL_BUTTON_LMASK) {
        Input::FeedPointerMove(0, p);
      } else {
        Input::FeedMouseMove(p);
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 1, wh = 1;
      SDL_GetWindowSize(impl.window, &ww, &wh);
      // Finger positions are fractions of the window, so they are scaled to window coordinates
      // first: 0.5 across an 800 wide window is 400.
      Vector2 p = ToScreen(impl, ev.tfinger.x * ww, ev.tfinger.y * wh);
      int id = FingerId(impl, ev.tfinger.fingerId, ev.type == SDL_FINGERUP);
      if (ev.type == SDL_FINGERDOWN) Input::FeedPointerDown(id, p);
      if (ev.type == SDL_FINGERMOTION) Input::FeedPointerMove(id, p);
      if (ev.type == SDL_FINGERUP) Input::FeedPointerUp(id, p);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped, so a held key is one press and one release. Typed text comes
      // separately, through SDL_TEXTINPUT.
      if (ev.key.repeat) break;
      if (KeyCode k = MapKey(ev.key.keysym.sym); k != KeyCode::None) Input::FeedKey(k, ev.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: Input::FeedText(ev.text.text); break;
    default: break;
  }
}

// Clears the pointers into the window's state, and backend None makes the render hook return
// before it draws. After a loss this runs from the input hook and again from the destructor, where
// it sets the same values.
void DetachDisplay(Engine& engine) {
  if (Display* d = engine.FindModule<Display>()) {
    d->presenter = nullptr;
    d->device = nullptr;
    d->SetBackend(RenderBackend::None);
  }
}

void Present(SdlWindow::Impl& impl, const Texture2D& picture) {
  // The guard is asked as well as the flag, because the window can be lost after this frame's
  // input hook has run.
  if (!impl.renderer || impl.lost || (impl.guard && impl.guard->lost())) return;
  // A failed creation leaves the texture null, so the next frame tries again even at the same
  // size.
  if (!impl.frame || impl.frameW != picture.width() || impl.frameH != picture.height()) {
    if (impl.frame) SDL_DestroyTexture(impl.frame);
    impl.frame = SDL_CreateTexture(impl.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, picture.width(),
                                   picture.height());
    impl.frameW = picture.width();
    impl.frameH = picture.height();
  }
  if (!impl.frame) return;
  // The last argument is the row length in bytes: four per RGBA pixel, with no padding.
  SDL_UpdateTexture(impl.frame, nullptr, picture.pixels().data(), picture.width() * 4);
  // A null viewport covers the whole output, so dst below counts from its top left corner. The
  // clear to black then paints the bars.
  SDL_RenderSetViewport(impl.renderer, nullptr);
  SDL_SetRenderDrawColor(impl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl.renderer);
  // Pictures keep their bottom row first.
  SDL_Rect dst{impl.viewport.x, impl.viewport.y, impl.viewport.width, impl.viewport.height};
  SDL_RenderCopyEx(impl.renderer, impl.frame, nullptr, &dst, 0, nullptr, SDL_FLIP_VERTICAL);
  SDL_RenderPresent(impl.renderer);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(Engine& engine, const WindowConfig& config) {
  // SDL counts these initialisations, so the failure path below and the destructor each undo this
  // one with the same flags.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogWarning(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  // Stands in when the display's usable bounds cannot be read.
  PixelRect usable{0, 0, 1280, 800};
  SDL_Rect ub;
  if (SDL_GetDisplayUsableBounds(0, &ub) == 0 && ub.w > 0 && ub.h > 0) usable = {ub.x, ub.y, ub.w, ub.h};
  PixelRect place = FitWindow(usable, config.referenceWidth, config.referenceHeight);
  // A configured size counts only when both sides are positive. It replaces the size but keeps the
  // position worked out for the fitted window.
  if (config.width > 0 && config.height > 0) {
    place.width = config.width;
    place.height = config.height;
  }
  // Created hidden, so the minimum size is set before the window appears.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* w = SDL_CreateWindow(config.title.c_str(), place.x, place.y, place.width, place.height, flags);
  if (!w) {
    Debug::LogWarning(std::string("no window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w, 90, 160);
  SDL_ShowWindow(w);
  // Once shown the frame is known: keep the window and its title bar on the display.
  WindowBorders b;
  if (config.width <= 0 && SDL_GetWindowBordersSize(w, &b.top, &b.left, &b.bottom, &b.right) == 0 && b.top + b.bottom > 0) {
    // With a 30 pixel title bar, the 527x936 window from a 1920x1040 area is 966 high outside: the
    // frame starts at y 37 and the inner area at 67.
    place = FitWindow(usable, config.referenceWidth, config.referenceHeight, 0.9f, b);
    SDL_SetWindowSize(w, place.width, place.height);
    SDL_SetWindowPosition(w, place.x, place.y);
  }
  std::unique_ptr<SdlWindow> win(new SdlWindow());
  win->impl_ = std::make_unique<Impl>();
  Impl* impl = win->impl_.get();
  impl->engine = &engine;
  impl->window = w;
  impl->fullscreen = config.fullscreen;
  impl->referenceWidth = config.referenceWidth;
  impl->referenceHeight = config.referenceHeight;
  impl->renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without hardware acceleration SDL's software renderer still lets Present show frames.
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info{};
  // SDL's own software renderer is slower than the engine's: frames are then drawn
  // in software on a few cores and only shown through it.
  if (impl->renderer && SDL_GetRendererInfo(impl->renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) {
    impl->gpu = std::make_unique<GpuRenderer>(impl->renderer);
    Debug::Log(std::string("window drawn on the GPU through ") + info.name);
  }
  // After the renderer: making one may recreate the window under a new id.
  impl->guard = X11WindowGuard::Watch(w);
  SdlWindow* self = win.get();
  // Captures raw pointers, so the destructor has to remove the hook before the window's state
  // goes.
  impl->inputHook = engine.AddHook(FramePhase::Input, [impl, self] {
    // A window destroyed from outside quits like a closed one, and is drawn no more.
    if (impl->guard && impl->guard->lost() && !impl->lost) {
      impl->lost = true;
      Debug::LogWarning("the window was destroyed from outside: quitting");
      // Detaching here, in the input phase, keeps this window from being drawn to in the frame's
      // later phases.
      DetachDisplay(*impl->engine);
      impl->engine->RequestQuit();
    }
    // Polling would make SDL use the lost window's connection again.
    if (impl->lost) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      Feed(*impl, ev);
      switch (ev.type) {
        case SDL_QUIT: impl->engine->RequestQuit(); break;
        case SDL_KEYDOWN:
          if (ev.key.keysym.sym == SDLK_F11) self->ToggleFullscreen();
          break;
        case SDL_WINDOWEVENT:
          // SDL sends this for resizes by the user and by calls alike, so a fullscreen switch also
          // arrives here.
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreen(*impl);
          if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) impl->engine->SendApplicationPause(true);
          if (ev.window.event == SDL_WINDOWEVENT_RESTORED) impl->engine->SendApplicationPause(false);
          // Losing focus pauses the application as minimising does, and regaining it resumes.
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
  // Null without a GPU backend; Display then draws in software and calls the presenter.
  display.device = impl->gpu.get();
  return win;
}

GpuRenderer* SdlWindow::gpu() const { return impl_->gpu.get(); }

SDL_Renderer* SdlWindow::renderer() const { return impl_->renderer; }

std::string SdlWindow::rendererName() const {
  SDL_RendererInfo info{};
  if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "";
  return info.name;
}

// The viewport is not touched here: the size event that follows updates it through the input hook.
void SdlWindow::ToggleFullscreen() {
  impl_->fullscreen = !impl_->fullscreen;
  SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

SdlWindow::~SdlWindow() {
  if (!impl_) return;
  // The engine is touched only while it is still the current one; otherwise its hooks and modules
  // are left alone.
  if (Engine::Current() == impl_->engine) {
    impl_->engine->RemoveHook(impl_->inputHook);
    DetachDisplay(*impl_->engine);
  }
  // A lost window's display may be gone, and tearing down on it may wait for ever or
  // end the process: its resources go with the process.
  if (impl_->guard && impl_->guard->lost()) {
    (void)impl_->gpu.release();
    return;
  }
  // Dependents go first: the GPU backend and the frame texture belong to the renderer, and the
  // renderer to the window.
  impl_->gpu.reset();
  if (impl_->frame) SDL_DestroyTexture(impl_->frame);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  // Before the display closes.
  impl_->guard.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace engine
