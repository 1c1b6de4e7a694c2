/*
 * Turns touches into UI events, once per frame from a hook or whenever Process() is called. Each
 * finger has a record in pointers_ that lives from its first pass to its release and carries the
 * press, drag and hover targets between passes. A pass raycasts the graphics under the finger,
 * updates enter and exit, and then moves the press or drag along. Handlers run in the middle of
 * this and may change the scene, so targets are held as Ref and read again after calls.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine {

bool ExecuteEvents::IsLive(Component* c) {
  if (IsNull(c) || c->IsDestroying() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
  // Components that are not behaviours have no enabled flag and count as live on any active
  // object.
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
  return true;
}

EventSystem::EventSystem(Engine& e) {
  // The hook holds a plain `this`, so the event system has to outlive its calls.
  e.AddHook(FramePhase::UpdateBegin, [this] { Process(); }, true);
}

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  return e ? &e->Module<EventSystem>() : nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
  results.clear();
  int index = 0;
  for (const UIItem& it : UIDraw::CollectForRaycast()) {
    Graphic* g = it.graphic;
    if (!g->raycastTarget() || !it.blocksRaycasts || !g->isActiveAndEnabled()) continue;
    if (!it.clip.Contains(data.position)) continue;
    if (!g->Raycast(data.position, it.camera)) continue;
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.graphic = g;
    r.camera = it.camera;
    // Only accepted hits are numbered, so the indices have no gaps and the first result has 0.
    r.index = index++;
    r.screenPosition = data.position;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), data.position, it.camera, r.worldPosition);
    results.push_back(r);
  }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  PointerEventData d;
  d.position = screenPoint;
  std::vector<RaycastResult> out;
  RaycastAll(d, out);
  return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const auto& [id, data] : pointers_) {
    if (pointerId >= 0 && id != pointerId) continue;
    if (!RaycastAll(data.position).empty()) return true;
  }
  // With no finger tracked, the mouse position stands in for pointer 0 and for "any pointer".
  if (pointerId < 0 || pointerId == 0) {
    Vector3 m = Input::mousePosition();
    if (pointers_.empty() && !RaycastAll(Vector2(m.x, m.y)).empty()) return true;
  }
  return false;
}

void EventSystem::SetSelectedGameObject(GameObject* g) {
  GameObject* old = selected_.Get();
  if (old == g) return;
  PointerEventData data;
  // Stored before the handlers run, so OnDeselect() already sees the new selection. If that
  // handler selects something else, the check below keeps OnSelect() from reaching an object that
  // is no longer selected.
  selected_ = g;
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler* h) { h->OnDeselect(data); });
  if (g && selected_.Get() == g) ExecuteEvents::Execute<ISelectHandler>(g, [&](ISelectHandler* h) { h->OnSelect(data); });
}

void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
  GameObject* old = data.pointerEnter.Get();
  if (old == newEnter) return;
  // Leave the old chain up to the ancestor both share; enter the new one likewise.
  GameObject* common = nullptr;
  // Going from A/B/C to A/D finds A: C and B get exit, D gets enter, and A hears nothing. Without
  // a shared ancestor both chains run up to their roots.
  for (GameObject* a = old; a && !common; a = a->parent()) {
    for (GameObject* b = newEnter; b; b = b->parent()) {
      if (a == b) {
        common = a;
        break;
      }
    }
  }
  for (GameObject* a = old; a && a != common; a = a->parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(a, [&](IPointerExitHandler* h) { h->OnPointerExit(data); });
    std::erase_if(data.hovered, [a](const Ref<GameObject>& r) { return !r || r.Get() == a; });
  }
  data.pointerEnter = newEnter;
  // The chain is collected before any handler runs, so one that reparents objects does not change
  // who is entered. The innermost object comes first.
  std::vector<GameObject*> entering;
  for (GameObject* b = newEnter; b && b != common; b = b->parent()) entering.push_back(b);
  for (GameObject* b : entering) {
    if (IsNull(b)) continue;
    ExecuteEvents::Execute<IPointerEnterHandler>(b, [&](IPointerEnterHandler* h) { h->OnPointerEnter(data); });
    data.hovered.emplace_back(b);
  }
}

void EventSystem::Process() {
  if (!enabled) return;
  // Submit is handled before the pointers, so a press in this pass cannot change which object
  // receives it. It goes to the selected object alone, not to its ancestors.
  if (GameObject* sel = selected_.Get(); sel && sendNavigationEvents && Input::GetKeyDown(KeyCode::Return)) {
    PointerEventData data;
    ExecuteEvents::Execute<ISubmitHandler>(sel, [&](ISubmitHandler* h) { h->OnSubmit(data); });
  }
  std::vector<int> seen;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    seen.push_back(t.fingerId);
    ProcessPointer(t.fingerId, t.position, t.deltaPosition, static_cast<int>(t.phase));
  }
  // Pointers that vanished without a release (an engine that lost them) end now.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
      int id = it->first;
      Vector2 pos = it->second.position;
      // Step on before the call: a canceled pointer is erased from the map there, which would
      // invalidate an iterator still pointing at it.
      ++it;
      ProcessPointer(id, pos, {0, 0}, static_cast<int>(TouchPhase::Canceled));
    } else {
      ++it;
    }
  }
}

void EventSystem::ProcessPointer(int id, Vector2 pos, Vector2 delta, int phaseValue) {
  auto phase = static_cast<TouchPhase>(phaseValue);
  PointerEventData& data = pointers_[id];
  data.pointerId = id;
  data.position = pos;
  data.delta = delta;
  data.used = false;
  std::vector<RaycastResult> hits;
  RaycastAll(data, hits);
  // With no hit the result is empty and `over` is null; the handler lookups then find nothing.
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* over = data.pointerCurrentRaycast.gameObject;

  if (phase == TouchPhase::Began) {
    data.eligibleForClick = true;
    data.delta = {0, 0};
    data.dragging = false;
    data.pressPosition = pos;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    HandleEnterExit(data, over);
    // A press elsewhere drops the selection.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != currentSelectedGameObject()) SetSelectedGameObject(nullptr);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler* h) { h->OnPointerDown(data); });
    // An object that handles only clicks still becomes the press target, since the release
    // compares against it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    double now = Time::unscaledTime();
    if (pressed && pressed == data.pointerPress.Get() && now - data.clickTime < 0.3) {
      ++data.clickCount;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Looked up apart from the press target: a press on a button inside a draggable panel records
    // the button for the click and the panel for the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* d = data.pointerDrag.Get()) {
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(data); });
    }
    return;
  }

  HandleEnterExit(data, over);
  if (GameObject* d = data.pointerDrag.Get()) {
    if (!data.dragging) {
      // Measured from the press position, not from the last pass, so slow movement adds up. With a
      // threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
      Vector2 moved = pos - data.pressPosition;
      if (!data.useDragThreshold || glm::length(moved) >= static_cast<float>(pixelDragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(d, [&](IBeginDragHandler* h) { h->OnBeginDrag(data); });
        data.dragging = true;
        // When the drag belongs to another object, the pressed one gets its up event now and is
        // forgotten, so the release sends it neither a second up nor a click.
        if (GameObject* p = data.pointerPress.Get(); p && p != d) {
          ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler* h) { h->OnPointerUp(data); });
          data.pointerPress = nullptr;
          data.rawPointerPress = nullptr;
        }
        data.eligibleForClick = false;
      }
    }
    // pointerDrag is tested again because OnBeginDrag() may have destroyed or cleared it. A finger
    // held still sends no drag events.
    if (data.dragging && data.pointerDrag && (delta.x != 0 || delta.y != 0)) {
      ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler* h) { h->OnDrag(data); });
    }
  }

  if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) return;
  if (GameObject* p = data.pointerPress.Get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler* h) { h->OnPointerUp(data); });
  }
  // Comparing handlers rather than the graphics hit lets a press on a button's label and a release
  // on its icon count as one click.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  GameObject* pressed = data.pointerPress.Get();
  if (phase == TouchPhase::Ended && pressed && pressed == clickHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler* h) { h->OnPointerClick(data); });
  } else if (phase == TouchPhase::Ended && data.pointerDrag && data.dragging) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler* h) { h->OnDrop(data); });
  }
  if (GameObject* d = data.pointerDrag.Get(); d && data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler* h) { h->OnEndDrag(data); });
  }
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
  data.dragging = false;
  HandleEnterExit(data, nullptr);  // a finger lifted hovers nothing
  // `data` refers to this map entry, so the erase has to stay last.
  pointers_.erase(id);
}

}  // namespace engine
