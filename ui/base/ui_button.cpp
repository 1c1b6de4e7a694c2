/*
 * Turns pointer, drag and submit callbacks into the button's own events. The pointer handlers only
 * record state (isDown, isPress, clickTimes), and Update adds up time against it to detect long
 * presses and double clicks. Every event is fired through Press, which drops it while the button
 * is inactive or not interactable.
 */
#include "ui/base/ui_button.h"

#include "engine/core/time.h"
#include "engine/templates/serialized_field.h"
#include "engine/tween/tween_shortcuts.h"
#include "ui/common/tool_controler.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(UIButton, engine::Selectable, [](auto& b) {
  engine::SerializeField(b, "pressDurationTime", &UIButton::pressDurationTime);
  engine::SerializeField(b, "responseOnceByPress", &UIButton::responseOnceByPress);
  engine::SerializeField(b, "resetDurationTime", &UIButton::resetDurationTime);
  engine::SerializeField(b, "doubleClickIntervalTime", &UIButton::doubleClickIntervalTime);
  engine::SerializeField(b, "isSound", &UIButton::isSound);
  engine::SerializeField(b, "is_play_scale_anim", &UIButton::is_play_scale_anim);
  engine::SerializeField(b, "is_open_longclick", &UIButton::is_open_longclick);
  engine::SerializeField(b, "is_passevent", &UIButton::is_passevent);
});
VESK_REGISTER_TYPE(UIButtonDrag, UIButton);

void UIButton::AddOnClickListener(std::function<void()> call, bool isClear) {
  if (isClear) onClick.RemoveAllListeners();
  onClick.AddListener(std::move(call));
}

void UIButton::Press(ButtonEvent& event) {
  if (Live()) event.Invoke();
}

void UIButton::ScaleTo(float scale, float duration) {
  // A quick tap releases before the press scale is done, so the earlier tween is stopped or both
  // would write the scale.
  engine::Tweens::Kill(transform());
  engine::DOScale(transform(), scale, duration).SetUpdate(true);
}

void UIButton::OnPointerDown(engine::PointerEventData& e) {
  if (!Live()) return;
  Selectable::OnPointerDown(e);
  isDown = true;
  downTime = 0;
  Press(onDownClick);
  if (is_play_scale_anim) ScaleTo(0.95f, 0.1f);
}

void UIButton::OnPointerUp(engine::PointerEventData& e) {
  Selectable::OnPointerUp(e);
  // There is no early return for a disabled button here: one switched off while held must still
  // clear isDown and regain its size. Press does its own check for the event.
  isDown = false;
  Press(onUpClick);
  if (is_play_scale_anim) ScaleTo(1.0f, 0.12f);
}

void UIButton::OnPointerExit(engine::PointerEventData& e) {
  Selectable::OnPointerExit(e);
  isDown = false;
  // Leaving the button also forgets a long press, or the next ordinary click would be swallowed by
  // it.
  isPress = false;
}

void UIButton::OnPointerClick(engine::PointerEventData& e) {
  if (!Live()) return;
  if (isPress) {  // the long press took this hold
    isPress = false;
    return;
  }
  // The first click sees 0 and goes on; a second sees 1, stops here and leaves the count at 2 for
  // Update. A double click thus gives one onClick and one onDoubleClick.
  if (clickTimes++ != 0) return;  // inside the window: counts towards a double click
  if (isSound) ToolControler::PlayClip("界面按钮", 1, false, false);
  Press(onClick);
  if (is_passevent) {
    PassEvent<engine::IPointerClickHandler>(e, [](engine::IPointerClickHandler* h, engine::PointerEventData& d) {
      h->OnPointerClick(d);
    });
  }
}

void UIButton::OnBeginDrag(engine::PointerEventData&) { Press(onBeginDragClick); }

void UIButton::OnEndDrag(engine::PointerEventData&) { Press(onEndDragClick); }

void UIButton::OnSubmit(engine::BaseEventData&) {
  Press(onClick);
  // Checked again because a click listener may just have disabled or hidden the button.
  if (!Live()) return;
  // The pressed look until the colour fade has had its time.
  if (engine::Graphic* g = targetGraphic(); g && transition == Transition::ColorTint) {
    engine::Color c = colors.pressedColor;
    float k = colors.colorMultiplier;
    g->CrossFadeColor({c.r * k, c.g * k, c.b * k, c.a * k}, 0, true, true);
  }
  // A repeated submit restarts the wait, so an older routine cannot end the new pressed look
  // early.
  if (submitRoutine.IsRunning()) StopRoutine(submitRoutine);
  submitRoutine = StartRoutine(OnFinishSubmit());
}

engine::Routine UIButton::OnFinishSubmit() {
  double until = engine::Time::unscaledTime() + colors.fadeDuration;
  engine::WaitUntil faded{[until] { return engine::Time::unscaledTime() >= until; }};
  co_await faded;
  DoStateTransition(false);
}

void UIButtonDrag::OnDrag(engine::PointerEventData&) { Press(onDragClick); }

void UIButton::Update() {
  float dt = engine::Time::unscaledDeltaTime();
  if (isDown && is_open_longclick) {
    // In once mode a hold that has fired stops counting until isPress is cleared.
    if (responseOnceByPress && isPress) return;
    downTime += dt;
    if (downTime > pressDurationTime) {
      isPress = true;
      // With pressDurationTime at 1 and the reset on, a hold fires about once a second. With the
      // reset off, and outside once mode, it fires on every frame past the first second.
      if (resetDurationTime) downTime = 0;
      Press(onPress);
    }
  }
  if (clickTimes >= 1) {
    clickIntervalTime += dt;
    // Expiry is tested before the count. With a window of 0.3 s, a second click at 0.2 s becomes a
    // double click on the next Update, while one first seen when the window has run out is dropped
    // with the reset.
    if (clickIntervalTime >= doubleClickIntervalTime) {
      clickTimes = 0;
      clickIntervalTime = 0;
    } else if (clickTimes >= 2) {
      clickTimes = 0;
      clickIntervalTime = 0;
      Press(onDoubleClick);
    }
  }
}

}  // namespace ui
