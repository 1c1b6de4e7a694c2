/*
 * Keeps the pointer, selection and interactable flags of a widget and shows them as a tint on the
 * target graphic. The pointer and selection handlers change a flag and then call
 * DoStateTransition, which works the state out afresh from the flags, so no stored state can go
 * stale. Button adds a click event, raised by a left click or a submit while it is active and
 * interactable.
 */
#include "engine/ui/selectable.h"

#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Selectable, Script, [](auto& b) {
  VESK_PROP(bool, interactable, SetInteractable);
  VESK_REF(Graphic, targetGraphic, SetTargetGraphic);
  SerializeField(b, "transition", &Selectable::transition);
});
VESK_REGISTER_TYPE(Button, Selectable);

void Selectable::Awake() {
  if (!target_) target_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() { DoStateTransition(true); }

void Selectable::OnDisable() {
  // Dropped so that a widget disabled under the pointer does not come back pressed or highlighted.
  // The selected flag is left to OnDeselect.
  pointerDown_ = false;
  pointerInside_ = false;
}

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) {
    EventSystem* es = EventSystem::current();
    // Gives up the selection only if this object holds it, so another object's selection is
    // untouched.
    if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
  }
  DoStateTransition(false);
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  // The walk starts at the widget's own object and skips disabled groups. A group that forbids
  // input ends it at once, even if it also ignores its parents; one that allows input and ignores
  // its parents hides the groups further up.
  for (GameObject* g = gameObject(); g; g = g->parent()) {
    for (CanvasGroup* grp : g->GetComponents<CanvasGroup>()) {
      if (!grp->enabled()) continue;
      if (!grp->interactable) return false;
      if (grp->ignoreParentGroups) return true;
    }
  }
  return true;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the priority: a widget pressed, selected and hovered at once reports
  // Pressed.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::DoStateTransition(bool instant) {
  Graphic* g = target_.Get();
  if (transition != Transition::ColorTint || !g) return;
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  // The multiplier scales alpha too: at 2, the default disabled alpha of 0.5 becomes 1.
  float k = colors.colorMultiplier;
  g->CrossFadeColor({c.r * k, c.g * k, c.b * k, c.a * k}, instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  Select();
  pointerDown_ = true;
  DoStateTransition(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Cleared without an interactable check, so a widget disabled in mid-press does not stay
  // pressed.
  pointerDown_ = false;
  DoStateTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  DoStateTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  DoStateTransition(false);
}

void Selectable::OnSelect(BaseEventData&) {
  selected_ = true;
  DoStateTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
  selected_ = false;
  DoStateTransition(false);
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnSubmit(BaseEventData&) {
  if (IsActive() && IsInteractable()) onClick.Invoke();
}

}  // namespace engine
