/*
 * Thin static wrappers: a swap of two values in place and the engine's safe screen area.
 */
#pragma once
#include <utility>

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace framework {

class Helper {
 public:
  template <class T>
  static void Swap(T& a, T& b) {
    std::swap(a, b);
  }
};

class SafeArea {
 public:
  static engine::Rect GetSafeArea() { return engine::Screen::safeArea(); }
};

}  // namespace framework
