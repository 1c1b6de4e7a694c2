/*
 * Implements an on/off widget and the group that makes several of them exclusive. Clicks and
 * submits go through Flip to Set, which applies the group's rule, stores the state, has the group
 * switch the others off, and last updates the graphic and raises the event. The group lists its
 * toggles by reference, and SetGroup keeps that list in step with each toggle's own link.
 */
#include "engine/ui/toggle.h"

#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Toggle, Selectable, [](auto& b) {
  VESK_PROP(bool, isOn, SetIsOnWithoutNotify);
  VESK_REF(Graphic, graphic, SetGraphic);
  VESK_REF(ToggleGroup, group, SetGroup);
});
VESK_REGISTER_TYPE_WITH(ToggleGroup, Behaviour, [](auto& b) { SerializeField(b, "allowSwitchOff", &ToggleGroup::allowSwitchOff); });

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::SetGroup(ToggleGroup* g) {
  // Leaving the old group first means that joining the same group again adds no second entry. Dead
  // references are dropped on the way.
  if (ToggleGroup* old = group_.Get()) std::erase_if(old->toggles_, [this](const Ref<Toggle>& r) { return !r || r.Get() == this; });
  group_ = g;
  if (g) {
    g->toggles_.emplace_back(this);
    if (isOn_) g->NotifyToggleOn(this, true);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.Get();
  // The last one on in a group that must keep one stays on.
  if (!on && g && !g->allowSwitchOff && g->ActiveToggles().size() <= 1 && isActiveAndEnabled()) return;
  // Stored before the group is told, so listeners of the other toggles already see this one on.
  isOn_ = on;
  if (on && g) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::Flip() {
  if (IsActive() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left) Flip();
}

void Toggle::OnSubmit(BaseEventData&) { Flip(); }

// Takes the toggle off its group's list.
void Toggle::OnDestroy() { SetGroup(nullptr); }

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  // Goes by the on flag alone, so toggles on inactive objects count too.
  for (const auto& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn_) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool keep = allowSwitchOff;
  // Lifted for the loop, as Set would otherwise refuse to switch off the last active toggle, then
  // restored.
  allowSwitchOff = true;
  for (const auto& r : std::vector<Ref<Toggle>>(toggles_))
    if (Toggle* t = r.Get()) t->Set(false, sendCallback);
  allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  // Works on a copy, since a listener may join or leave the group during the loop. The flag is
  // written directly because Set could refuse the change.
  for (const auto& r : std::vector<Ref<Toggle>>(toggles_)) {
    Toggle* t = r.Get();
    if (!t || t == on || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

}  // namespace engine
