#pragma once
// On X11 a window destroyed by its window manager, or a display connection that is
// cut, ends the process from inside the X library, before the program can save.
// The guard replaces the X library's error handlers while its window is open and
// reports the window as lost instead, so the program quits the ordinary way.
#include <memory>

struct SDL_Window;

namespace engine {

class X11WindowGuard {
 public:
  // Null when the window is not an X11 one.
  static std::unique_ptr<X11WindowGuard> Watch(SDL_Window* window);
  // Gives the handlers back, unless the window was lost: the X library is then not
  // called again (the window's owner leaves its resources to the process's end).
  ~X11WindowGuard();
  X11WindowGuard(const X11WindowGuard&) = delete;
  X11WindowGuard& operator=(const X11WindowGuard&) = delete;

  // Whether an X error named the window or the connection was cut.
  bool lost() const;

 private:
  X11WindowGuard() = default;
};

}  // namespace engine
