#pragma once
// Engine time, read from the current engine.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Time {
 public:
  // The fixed step inside fixed updates, else the scaled frame time.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static float timeScale();
  static void SetTimeScale(float scale);
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static int64_t frameCount();
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static Rect safeArea();
};

}  // namespace engine
