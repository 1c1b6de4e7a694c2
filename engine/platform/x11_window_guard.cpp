#include "engine/platform/x11_window_guard.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>

namespace engine {
namespace {

// The X library's handlers are process-wide: one guarded window at a time.
struct GuardState {
  Display* display = nullptr;
  ::Window window = 0;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIO = nullptr;
  std::atomic<bool> lost{false};
};

GuardState& State() {
  static GuardState state;
  return state;
}

int OnError(Display* display, XErrorEvent* e) {
  GuardState& s = State();
  // Once the window is gone, every request on it and its drawables fails.
  if (s.lost || e->resourceid == s.window) {
    s.lost = true;
    return 0;
  }
  return s.previousError ? s.previousError(display, e) : 0;
}

int OnIOError(Display*) {
  State().lost = true;
  return 0;
}

// Returning instead of exiting leaves the connection dead: later X calls fail at once.
void OnIOExit(Display*, void*) {}

}  // namespace

std::unique_ptr<X11WindowGuard> X11WindowGuard::Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  GuardState& s = State();
  if (s.display) return nullptr;
  s.display = info.info.x11.display;
  s.window = info.info.x11.window;
  s.lost = false;
  s.previousError = XSetErrorHandler(OnError);
  s.previousIO = XSetIOErrorHandler(OnIOError);
  XSetIOErrorExitHandler(s.display, OnIOExit, nullptr);
  return std::unique_ptr<X11WindowGuard>(new X11WindowGuard());
}

X11WindowGuard::~X11WindowGuard() {
  GuardState& s = State();
  if (!s.lost) {
    XSetIOErrorExitHandler(s.display, nullptr, nullptr);
    XSetIOErrorHandler(s.previousIO);
    XSetErrorHandler(s.previousError);
    s.display = nullptr;
    s.window = 0;
  }
}

bool X11WindowGuard::lost() const { return State().lost; }

}  // namespace engine
