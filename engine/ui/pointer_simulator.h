#pragma once
// Pointer input made up by tests and tools: taps on named objects and drags,
// played one step per frame through the same input path as real touches.
#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class PointerSimulator {
 public:
  // The screen point at the centre of an object's rectangle (or its position seen
  // by the main camera when it has no rectangle).
  static Vector2 ScreenPointOf(const GameObject* g);
  // Presses and releases (next frame) on the active object at "path/to/button";
  // false (logged) when there is no such object.
  static bool Tap(const std::string& path, int pointerId = 0);
  static void TapAt(Vector2 screenPoint, int pointerId = 0);
  // Down at `from`, `steps` moves over as many frames, up at `to`.
  static void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = 0);
  // Frames of steps still to play.
  static int pendingSteps();
};

}  // namespace engine
