#pragma once
// The owned weapons and passive skills of the running battle as slots with level
// pips, for the pause and results panels: each container is emptied, then one slot
// per skill is made from its template (a hidden SkillItemRef outside the container).
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/templates/serialized_field.h"
#include <type_traits>
#include <utility>

#include "engine/assets/assets.h"

namespace framework {
class WorkBehaviour;
}

namespace ui {

class SkillItemRef;

// The slot fields of a panel's view (a base of the view).
struct SkillSlotPanels {
  engine::Ref<engine::GameObject> activeSkillPanel;
  engine::Ref<SkillItemRef> activeSkillItem;
  engine::Ref<engine::GameObject> generalSkillPanel;
  engine::Ref<SkillItemRef> generalSkillItem;
  engine::Ref<engine::Sprite> bai;
  engine::Ref<engine::Sprite> hong;
};

// Registers the slot fields of a view deriving from SkillSlotPanels.
template <class View, class Builder>
void SerializeSkillSlots(Builder& b) {
  using P = SkillSlotPanels;
  auto field = [&b](const char* name, auto P::*member) {
    using F = std::remove_reference_t<decltype(std::declval<P&>().*member)>;
    engine::SerializeField(b, name, static_cast<F View::*>(member));
  };
  field("activeSkillPanel", &P::activeSkillPanel);
  field("activeSkillItem", &P::activeSkillItem);
  field("generalSkillPanel", &P::generalSkillPanel);
  field("generalSkillItem", &P::generalSkillItem);
  field("bai", &P::bai);
  field("hong", &P::hong);
}

// Weapons of EquipmentManager.activeSkillList, then passives of generalSkillList, in
// list order; nothing is made without a loadout.
void FillSkillSlots(const SkillSlotPanels& panels, framework::WorkBehaviour* owner);

}  // namespace ui
