#pragma once
// The button of every screen: a click that fires at once with the sound "界面按钮",
// a double click inside a window after it, an optional long press (repeating or
// once), an optional press scale, pointer down, up and drag events, and an optional
// pass-through of the click to what lies under the button. All its timing runs on
// unscaled time, so buttons behave the same while the game is paused.
#include <functional>
#include <vector>

#include "engine/core/routine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace ui {

class UIButton : public engine::Selectable,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IEndDragHandler,
                 public engine::ISubmitHandler {
 public:
  using ButtonEvent = engine::UIEvent<>;

  ButtonEvent onClick;
  float pressDurationTime = 1;
  bool responseOnceByPress = false;
  bool resetDurationTime = true;
  ButtonEvent onPress;
  float doubleClickIntervalTime = 0.3f;
  ButtonEvent onDoubleClick;
  ButtonEvent onBeginDragClick;
  ButtonEvent onEndDragClick;
  ButtonEvent onDownClick;
  ButtonEvent onUpClick;
  bool isSound = true;
  bool isDown = false;
  bool isPress = false;
  float downTime = 0;
  float clickIntervalTime = 0;
  int clickTimes = 0;
  bool is_play_scale_anim = false;
  bool is_open_longclick = false;
  bool is_passevent = false;
  // The pass-through's raycast buffer, reused.
  std::vector<engine::RaycastResult> result;
  engine::RoutineHandle submitRoutine;

  // With isClear, every click listener is removed first.
  void AddOnClickListener(std::function<void()> call, bool isClear);
  void ReSetLongClick() { downTime = 0; }
  // Fires the event while the button is active and interactable.
  void Press(ButtonEvent& event);

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnSubmit(engine::BaseEventData& e) override;
  void Update() override;

  // Passes a pointer event of handler kind T to the first object under the pointer
  // (nearest first, this button and the object that got the event skipped) that
  // has a T handler on itself or an ancestor; a raycast target without one blocks
  // it. The object that handled it, or null.
  template <class T, class F>
  engine::GameObject* PassEvent(engine::PointerEventData& data, F&& function) {
    engine::GameObject* current = data.pointerCurrentRaycast.gameObject;
    if (!current) current = data.pointerDrag.Get();
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return nullptr;
    es->RaycastAll(data, result);
    for (const engine::RaycastResult& r : result) {
      engine::GameObject* go = r.gameObject;
      if (!go || go == current) continue;
      engine::GameObject* handler = engine::ExecuteEvents::GetEventHandler<T>(go);
      // The button's own parts would hand the event back to it.
      if (handler == gameObject()) continue;
      if (handler) {
        engine::ExecuteEvents::Execute<T>(handler, [&](T* h) { function(h, data); });
        return handler;
      }
      if (r.graphic && r.graphic->raycastTarget()) return nullptr;
    }
    return nullptr;
  }

 private:
  bool Live() const { return IsActive() && IsInteractable(); }
  void ScaleTo(float scale, float duration);
  engine::Routine OnFinishSubmit();
};

// The button with a drag event.
class UIButtonDrag : public UIButton, public engine::IDragHandler {
 public:
  ButtonEvent onDragClick;
  void OnDrag(engine::PointerEventData& e) override;
};

}  // namespace ui
