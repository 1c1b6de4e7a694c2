/*
 * Records the controls that scripts declare in OnGUI and hands waiting clicks to the buttons they
 * hit. RunPass drives it: it takes over the clicks, calls the scripts and then publishes the
 * finished list for LastPass. The state is a module of the current engine, and open scroll views
 * shift whatever is declared inside them.
 */
#include "engine/gui/immediate_gui.h"

#include "engine/core/engine.h"
#include "engine/core/script.h"

namespace engine {
namespace {

struct GuiState {
  explicit GuiState(Engine&) {}
  std::vector<GUIControl> building;
  std::vector<GUIControl> last;
  std::vector<Vector2> clicks;    // waiting for the next pass
  std::vector<Vector2> current;   // being handed out in this pass
  std::vector<Vector2> offsets;   // scroll views
  int hook = 0;
};

GuiState& State() { return Engine::Get().Module<GuiState>(); }

Vector2 Offset() {
  GuiState& s = State();
  Vector2 o(0);
  for (Vector2 v : s.offsets) o += v;
  return o;
}

Rect Place(Rect r) {
  Vector2 o = Offset();
  return Rect{r.x + o.x, r.y + o.y, r.width, r.height};
}

}  // namespace

bool GUI::Button(Rect rect, const std::string& text) {
  GuiState& s = State();
  Rect r = Place(rect);
  s.building.push_back({GUIControl::Kind::Button, r, text, 0});
  // One button takes at most one click per pass, and where buttons overlap the one declared first
  // gets it.
  for (auto it = s.current.begin(); it != s.current.end(); ++it) {
    if (r.Contains(*it)) {
      s.current.erase(it);
      return true;
    }
  }
  return false;
}

void GUI::Label(Rect rect, const std::string& text, int fontSize) {
  State().building.push_back({GUIControl::Kind::Label, Place(rect), text, fontSize});
}

std::string GUI::TextField(Rect rect, const std::string& text) {
  State().building.push_back({GUIControl::Kind::TextField, Place(rect), text, 0});
  return text;
}

std::string GUI::TextArea(Rect rect, const std::string& text) {
  State().building.push_back({GUIControl::Kind::TextArea, Place(rect), text, 0});
  return text;
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scroll, Rect content) {
  GuiState& s = State();
  s.building.push_back({GUIControl::Kind::ScrollView, Place(position), "", 0});
  // Content shorter than the view gives 0, so it cannot scroll.
  float maxY = std::max(0.0f, content.height - position.height);
  scroll.y = Mathf::Clamp(scroll.y, 0.0f, maxY);
  // Pushed after the view itself was placed, so its own scrolling does not move its frame. With
  // position.y 100, content.y 0 and scroll.y 30 the shift is 70, and a control at y 50 lands at
  // 120.
  s.offsets.push_back(Vector2(position.x - content.x, position.y - content.y - scroll.y));
  return scroll;
}

void GUI::EndScrollView() {
  GuiState& s = State();
  if (!s.offsets.empty()) s.offsets.pop_back();
}

void GUI::Enable() {
  GuiState& s = State();
  if (s.hook) return;
  s.hook = Engine::Get().AddHook(FramePhase::Render, [] { RunPass(); }, true);
}

void GUI::InjectClick(Vector2 point) { State().clicks.push_back(point); }

const std::vector<GUIControl>& GUI::LastPass() { return State().last; }

void GUI::RunPass() {
  Engine& e = Engine::Get();
  GuiState& s = State();
  // Taken before the scripts run, so a click injected during OnGUI waits for the next pass.
  s.current = std::move(s.clicks);
  s.clicks.clear();
  s.building.clear();
  // A scroll view left open in the last pass must not shift this one.
  s.offsets.clear();
  e.ForEachActiveScript([](Script* sc) { Engine::SafeCall([sc] { sc->OnGUI(); }); });
  // Published only now, so a script that reads LastPass inside OnGUI sees the previous pass.
  s.last = std::move(s.building);
  s.building.clear();
  s.current.clear();
}

}  // namespace engine
