#pragma once
// Pointer events for UI objects. Each frame the event system raycasts the
// graphics under every pointer (top-most first; graphics that are not raycast
// targets, or under a canvas group that does not block, let the ray through) and
// sends down/up/click, enter/exit and begin-drag/drag/end-drag to the handler on
// the object hit or its nearest ancestor that has one. Handlers are components
// (usually scripts) that also derive from the handler interfaces below.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Camera;
class Engine;
class Graphic;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  const Camera* camera = nullptr;
  int index = 0;  // 0 is the top-most
  Vector2 screenPosition{0, 0};
  Vector3 worldPosition{0, 0, 0};
  bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  int pointerId = 0;
  InputButton button = InputButton::Left;
  Vector2 position{0, 0};
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  std::vector<Ref<GameObject>> hovered;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;
  bool used = false;
  void Use() { used = true; }
  const Camera* pressEventCamera() const { return pointerPressRaycast.camera; }
  const Camera* enterEventCamera() const { return pointerCurrentRaycast.camera; }
};

using BaseEventData = PointerEventData;

struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : IEventSystemHandler {
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : IEventSystemHandler {
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : IEventSystemHandler {
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : IEventSystemHandler {
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : IEventSystemHandler {
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : IEventSystemHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : IEventSystemHandler {
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : IEventSystemHandler {
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : IEventSystemHandler {
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : IEventSystemHandler {
  virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler : IEventSystemHandler {
  virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler : IEventSystemHandler {
  virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler : IEventSystemHandler {
  virtual void OnDeselect(BaseEventData& e) = 0;
};
struct ISubmitHandler : IEventSystemHandler {
  virtual void OnSubmit(BaseEventData& e) = 0;
};

namespace ExecuteEvents {
// Whether the component takes events now (an enabled behaviour on an active object).
bool IsLive(Component* c);

// Calls `fn` on every live handler of kind I on `target`; true when there was one.
template <class I, class F>
bool Execute(GameObject* target, F&& fn) {
  if (IsNull(target)) return false;
  bool any = false;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components()) {
    if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
  }
  for (const auto& r : handlers) {
    Component* c = r.Get();
    if (!c || !IsLive(c)) continue;
    any = true;
    Engine::SafeCall([&] { fn(dynamic_cast<I*>(c)); });
  }
  return any;
}

// The object itself or its nearest ancestor with a live handler of kind I.
template <class I>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* g = start; g && !IsNull(g); g = g->parent()) {
    for (const auto& c : g->components()) {
      if (dynamic_cast<I*>(c.get()) && IsLive(c.get())) return g;
    }
  }
  return nullptr;
}

// Executes on the handler found from `start`; the object that handled it, or null.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& fn) {
  GameObject* h = GetEventHandler<I>(start);
  if (h) Execute<I>(h, std::forward<F>(fn));
  return h;
}
}  // namespace ExecuteEvents

class EventSystem {
 public:
  explicit EventSystem(Engine& e);
  // The current engine's event system.
  static EventSystem* current();

  // Every graphic under the point, top-most first.
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  // Whether a pointer (any pointer when -1) is over a UI graphic that takes rays.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* g);

  // Movement in pixels before a press turns into a drag.
  int pixelDragThreshold = 10;
  // Off: pointers reach no UI (input blockers and tests turn it off).
  bool sendNavigationEvents = true;
  bool enabled = true;

  // Runs one pass over the pointers now (the engine runs one each frame).
  void Process();

 private:
  void ProcessPointer(int id, Vector2 pos, Vector2 delta, int phase);
  void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
};

}  // namespace engine
