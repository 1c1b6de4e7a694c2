/*
 * Turns fed pointer, key and text events into the state that game code polls. The Feed functions
 * only append to the current engine's queue; Apply, run by a hook in each frame, plays the queue
 * into the pointers, key sets and axes, and the getters read the result. Events that would hide a
 * transition from a polling script stay queued for a later frame. Without a current engine, events
 * are dropped and getters answer with neutral values.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct InputEvent {
  enum class Kind { Down, Move, Up, Hover, KeyDown, KeyUp, Text } kind;
  int id = 0;
  Vector2 pos{0, 0};
  KeyCode key = KeyCode::None;
  std::string text;
};

// last is the position at the start of the frame, from which GetTouch derives the movement. A
// pointer stays listed through the frame in which it ended.
struct Pointer {
  int id;
  Vector2 position;
  Vector2 last;
  TouchPhase phase;
};

// One engine's input: events queue up and are applied once per frame.
struct InputState {
  // The hook keeps this pointer, so the state must stay at its address for as long as the hook can
  // run.
  explicit InputState(Engine& e) {
    e.AddHook(FramePhase::PostTimeUpdate, [this] { Apply(); }, true);
  }
  std::vector<InputEvent> queue;
  std::vector<Pointer> pointers;
  Vector2 mouse{0, 0};
  std::set<int> held, down, up;
  std::string text;
  float axisH = 0, axisV = 0;

  // The result is good only until pointers next grows or shrinks.
  Pointer* Find(int id) {
    for (auto& p : pointers)
      if (p.id == id) return &p;
    return nullptr;
  }

  // A press and release of pointer 0 queued together take two frames: the first applies the press
  // (Began) and stops at the release, the second applies the release (Ended). The frame after that
  // drops the pointer.
  void Apply() {
    // Last frame's transitions end.
    std::erase_if(pointers, [](const Pointer& p) { return p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled; });
    for (auto& p : pointers) {
      p.phase = TouchPhase::Stationary;
      p.last = p.position;
    }
    down.clear();
    up.clear();
    text.clear();
    // A pointer that went down or up this frame takes nothing more this frame, nor
    // does one that moved take its release: each transition gets its own frame.
    std::set<int> switched, moved;
    std::size_t used = 0;
    for (; used < queue.size(); ++used) {
      InputEvent& ev = queue[used];
      bool isKey = ev.kind == InputEvent::Kind::KeyDown || ev.kind == InputEvent::Kind::KeyUp;
      // Pointers get codes from -1000 downwards (id 2 gives -1002), so that they can share one set
      // with the key codes.
      int code = isKey ? static_cast<int>(ev.key) : -1000 - ev.id;
      bool pointer = ev.kind == InputEvent::Kind::Down || ev.kind == InputEvent::Kind::Move || ev.kind == InputEvent::Kind::Up;
      // Stops the whole queue instead of skipping one event, so events of other keys behind it
      // wait as well and the order is kept.
      if ((pointer || isKey) && switched.count(code)) break;  // the rest waits for the next frame
      if (ev.kind == InputEvent::Kind::Up && moved.count(code)) break;
      if (ev.kind == InputEvent::Kind::Move) {
        moved.insert(code);
      } else if (pointer || isKey) {
        switched.insert(code);
      }
      switch (ev.kind) {
        case InputEvent::Kind::Down:
          // A second press of a pointer that is still down adds no second entry.
          if (!Find(ev.id)) pointers.push_back({ev.id, ev.pos, ev.pos, TouchPhase::Began});
          if (ev.id == 0) mouse = ev.pos;
          break;
        case InputEvent::Kind::Move:
          if (Pointer* p = Find(ev.id)) {
            p->position = ev.pos;
            if (p->phase != TouchPhase::Began) p->phase = TouchPhase::Moved;
          }
          if (ev.id == 0) mouse = ev.pos;
          break;
        case InputEvent::Kind::Up:
          if (Pointer* p = Find(ev.id)) {
            p->position = ev.pos;
            p->phase = TouchPhase::Ended;
          }
          if (ev.id == 0) mouse = ev.pos;
          break;
        case InputEvent::Kind::Hover: mouse = ev.pos; break;
        case InputEvent::Kind::KeyDown:
          // Repeated key-down events of a held key do not count as new presses.
          if (!held.count(code)) down.insert(code);
          held.insert(code);
          break;
        case InputEvent::Kind::KeyUp:
          // A release counts only if the key was held.
          if (held.erase(code)) up.insert(code);
          break;
        case InputEvent::Kind::Text: text += ev.text; break;
      }
    }
    // Events not reached stay at the front, in order, for the next frame.
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(used));
    float dt = Time::unscaledDeltaTime();
    // The smoothed axis moves 3 units per unscaled second towards the raw value: a frame of 0.1 s
    // takes it from 0 to 0.3, and full deflection needs a third of a second.
    axisH = Mathf::MoveTowards(axisH, Raw("Horizontal"), 3 * dt);
    axisV = Mathf::MoveTowards(axisV, Raw("Vertical"), 3 * dt);
  }

  bool Key(KeyCode k) const { return held.count(static_cast<int>(k)) > 0; }
  // Opposite keys cancel to 0, and two keys of the same direction still give 1. Other axis names
  // give 0.
  float Raw(const std::string& axis) const {
    float v = 0;
    if (axis == "Horizontal") {
      if (Key(KeyCode::RightArrow) || Key(KeyCode::D)) v += 1;
      if (Key(KeyCode::LeftArrow) || Key(KeyCode::A)) v -= 1;
    } else if (axis == "Vertical") {
      if (Key(KeyCode::UpArrow) || Key(KeyCode::W)) v += 1;
      if (Key(KeyCode::DownArrow) || Key(KeyCode::S)) v -= 1;
    }
    return v;
  }
};

InputState* State() {
  Engine* e = Engine::Current();
  return e ? &e->Module<InputState>() : nullptr;
}

void Push(InputEvent ev) {
  if (InputState* s = State()) s->queue.push_back(std::move(ev));
}

}  // namespace

int Input::touchCount() {
  InputState* s = State();
  return s ? static_cast<int>(s->pointers.size()) : 0;
}

// index is a place in the list, not the pointer's id, and the place can change as earlier pointers
// end. In its first frame a touch has no movement, since both positions start at the press.
Touch Input::GetTouch(int index) {
  InputState* s = State();
  if (!s || index < 0 || index >= static_cast<int>(s->pointers.size())) return {};
  const Pointer& p = s->pointers[static_cast<std::size_t>(index)];
  return {p.id, p.position, p.position - p.last, 1, p.phase};
}

// The button number is looked up as a pointer id, so a touch with id 0 also reads as button 0.
bool Input::GetMouseButton(int button) {
  InputState* s = State();
  if (!s) return false;
  Pointer* p = s->Find(button);
  return p && p->phase != TouchPhase::Ended && p->phase != TouchPhase::Canceled;
}

bool Input::GetMouseButtonDown(int button) {
  InputState* s = State();
  Pointer* p = s ? s->Find(button) : nullptr;
  // True for one frame, because the next Apply turns Began into Stationary.
  return p && p->phase == TouchPhase::Began;
}

bool Input::GetMouseButtonUp(int button) {
  InputState* s = State();
  Pointer* p = s ? s->Find(button) : nullptr;
  return p && p->phase == TouchPhase::Ended;
}

Vector3 Input::mousePosition() {
  InputState* s = State();
  return s ? Vector3(s->mouse, 0) : Vector3(0);
}

bool Input::GetKey(KeyCode key) {
  InputState* s = State();
  return s && s->Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
  InputState* s = State();
  return s && s->down.count(static_cast<int>(key));
}
bool Input::GetKeyUp(KeyCode key) {
  InputState* s = State();
  return s && s->up.count(static_cast<int>(key));
}
bool Input::anyKey() {
  InputState* s = State();
  // A pointer released in this frame still counts, as it leaves the list only at the next Apply.
  return s && (!s->held.empty() || !s->pointers.empty());
}
bool Input::anyKeyDown() {
  InputState* s = State();
  if (!s) return false;
  if (!s->down.empty()) return true;
  return std::any_of(s->pointers.begin(), s->pointers.end(), [](const Pointer& p) { return p.phase == TouchPhase::Began; });
}

float Input::GetAxis(const std::string& name) {
  InputState* s = State();
  if (!s) return 0;
  if (name == "Horizontal") return s->axisH;
  if (name == "Vertical") return s->axisV;
  return 0;
}

float Input::GetAxisRaw(const std::string& name) {
  InputState* s = State();
  return s ? s->Raw(name) : 0;
}

std::string Input::inputString() {
  InputState* s = State();
  return s ? s->text : std::string();
}

void Input::FeedPointerDown(int id, Vector2 p) { Push({InputEvent::Kind::Down, id, p, KeyCode::None, {}}); }
void Input::FeedPointerMove(int id, Vector2 p) { Push({InputEvent::Kind::Move, id, p, KeyCode::None, {}}); }
void Input::FeedPointerUp(int id, Vector2 p) { Push({InputEvent::Kind::Up, id, p, KeyCode::None, {}}); }
// A hover moves only the mouse position; it creates no pointer and does not change touchCount.
void Input::FeedMouseMove(Vector2 p) { Push({InputEvent::Kind::Hover, 0, p, KeyCode::None, {}}); }
void Input::FeedKey(KeyCode key, bool isDown) {
  Push({isDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, 0, {}, key, {}});
}
// Pieces applied in the same frame are joined in order in inputString.
void Input::FeedText(const std::string& utf8) { Push({InputEvent::Kind::Text, 0, {}, KeyCode::None, utf8}); }

}  // namespace engine
