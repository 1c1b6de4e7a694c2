#pragma once
// The button of every screen: a click that fires at once with the sound "界面按钮",
// a double click inside a window after it, an optional long press (repeating or
// once), an optional press scale, and pointer down, up and drag events. All its
// timing runs on unscaled time, so buttons behave the same while the game is paused.
#include <functional>

#include "engine/ui/event_system.h"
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

 private:
  bool Live() const { return IsActive() && IsInteractable(); }
  void ScaleTo(float scale, float duration);
};

}  // namespace ui
