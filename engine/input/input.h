#pragma once
// Touches, mouse and keys. Backends (the window) and tests feed events; they take
// effect at the start of the next frame's script work and hold for that frame, so
// a press and its release always land in different frames. The mouse's left button
// and the first finger are one pointer (id 0): either reads as touch 0 and as mouse
// button 0.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Engine;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97,
  B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  F11 = 292,
  LeftShift = 304,
  Mouse0 = 323,
  Mouse1 = 324,
};

class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // "Horizontal" and "Vertical" from the arrows and WASD: raw is -1, 0 or 1; the
  // smoothed value moves there at 3 per second.
  static float GetAxis(const std::string& name);
  static float GetAxisRaw(const std::string& name);
  // Text typed this frame.
  static std::string inputString();

  // Feeding. Pointer ids: 0 the mouse's left button or the first finger.
  static void FeedPointerDown(int id, Vector2 screenPos);
  static void FeedPointerMove(int id, Vector2 screenPos);
  static void FeedPointerUp(int id, Vector2 screenPos);
  // Mouse movement with no button held.
  static void FeedMouseMove(Vector2 screenPos);
  static void FeedKey(KeyCode key, bool down);
  static void FeedText(const std::string& utf8);
};

}  // namespace engine
