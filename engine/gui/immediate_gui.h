#pragma once
// The immediate-mode interface of desktop tools: controls are declared anew each
// time scripts' OnGUI runs (once per frame, after the late phase). Coordinates are
// screen pixels from the top-left corner. Clicks come from the pointer or are
// injected by tests; what was declared in the last pass can be read back.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GUIControl {
  enum class Kind { Button, Label, TextField, TextArea, ScrollView };
  Kind kind;
  Rect rect;  // on screen, scroll offsets applied
  std::string text;
  int fontSize = 0;
};

class GUI {
 public:
  // True in the pass where a click lands inside the rectangle (the click is used up).
  static bool Button(Rect rect, const std::string& text);
  static void Label(Rect rect, const std::string& text, int fontSize = 0);
  // Returns the edited text (typed characters are injected like clicks).
  static std::string TextField(Rect rect, const std::string& text);
  static std::string TextArea(Rect rect, const std::string& text);
  static Vector2 BeginScrollView(Rect position, Vector2 scroll, Rect content);
  static void EndScrollView();

  // Input: a click at a screen point (top-left origin), delivered to the next pass.
  static void InjectClick(Vector2 point);
  // The controls declared in the last completed pass.
  static const std::vector<GUIControl>& LastPass();
  // Makes the current engine run a pass of scripts' OnGUI each frame (at the start
  // of the render phase). Idempotent.
  static void Enable();
  // One pass over the current engine's scripts.
  static void RunPass();
};

}  // namespace engine
