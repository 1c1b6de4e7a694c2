/*
 * Fills the two skill rows of a panel from the battle's loadout. FillSkillSlots passes each list
 * with its own container and template to one helper, so a missing container or template stops that
 * row only.
 */
#include "ui/battle/skill_slots.h"

#include "battle/equip/equipment_manager.h"
#include "engine/templates/template.h"
#include "ui/battle/hud_items.h"
#include "ui/common/tool_controler.h"

namespace ui {
namespace {

template <class List>
void Fill(engine::GameObject* panel, SkillItemRef* original, const List& skills, const SkillSlotPanels& panels,
          framework::WorkBehaviour* owner) {
  if (!panel) return;
  // Emptied before the template is checked, so old slots go even when no new ones can be made.
  ToolControler::DestroyChild(panel, "");
  if (!original) return;
  for (const auto& skill : skills) {
    if (!skill || !skill->resourcesData) continue;
    engine::GameObject* copy = engine::Instantiate(original->gameObject(), panel->transform());
    auto* slot = copy ? copy->GetComponent<SkillItemRef>() : nullptr;
    if (!slot) continue;
    // The copy takes over the template's hidden state and must be switched on.
    copy->SetActive(true);
    slot->Show(skill->resourcesData, skill->level, panels.hong.Get(), panels.bai.Get(), owner);
  }
}

}  // namespace

void FillSkillSlots(const SkillSlotPanels& panels, framework::WorkBehaviour* owner) {
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  // Without a loadout the containers are not emptied either.
  if (!loadout) return;
  Fill(panels.activeSkillPanel.Get(), panels.activeSkillItem.Get(), loadout->activeSkillList, panels, owner);
  Fill(panels.generalSkillPanel.Get(), panels.generalSkillItem.Get(), loadout->generalSkillList, panels, owner);
}

}  // namespace ui
