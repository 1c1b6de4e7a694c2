// The loadout's HUD slots: MaxSkillNum weapon slots and as many passive slots, made
// once the HUD is open and grown, filled, emptied or removed as the loadout changes.
#include "battle/equip/equipment_manager.h"

#include "battle/level/battle_screens.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"

namespace battle {

namespace {

std::size_t MaxSkillNum() {
  const auto& config = data::ConfigHandle::Config();
  return config ? static_cast<std::size_t>(std::max(0, config->GetConsts().MaxSkillNum)) : 0;
}

framework::UIBehaviour* MakeSlot(bool weapons) {
  return BattleScreens::MakeSkillSlot ? BattleScreens::MakeSkillSlot(weapons) : nullptr;
}

}  // namespace

void EquipmentManager::InitUI() {
  for (bool weapons : {true, false}) {
    if (BattleScreens::ClearSkillSlots) BattleScreens::ClearSkillSlots(weapons);
    auto& slots = weapons ? activeItemList : generalItemList;
    slots.clear();
    for (std::size_t i = 0; i < MaxSkillNum(); ++i) {
      framework::UIBehaviour* slot = MakeSlot(weapons);
      if (!slot) break;
      slots.emplace_back(slot);
    }
  }
  uiInit = true;
  RefreshUI();
}

void EquipmentManager::RefreshUI() {
  if (!uiInit) return;
  RefreshSlots(true);
  RefreshSlots(false);
}

void EquipmentManager::RefreshSlots(bool weapons) {
  auto& slots = weapons ? activeItemList : generalItemList;
  std::erase_if(slots, [](const auto& slot) { return !slot; });
  const std::size_t count = weapons ? activeSkillList.size() : generalSkillList.size();
  // Without a HUD no slot is made, and the loop must still end.
  while (slots.size() < count) {
    framework::UIBehaviour* slot = MakeSlot(weapons);
    if (!slot) break;
    slots.emplace_back(slot);
  }
  const std::size_t max = MaxSkillNum();
  for (std::size_t j = 0; j < slots.size();) {
    framework::UIBehaviour* slot = slots[j].Get();
    if (j < count) {
      const auto* row = weapons ? activeSkillList[j]->resourcesData : generalSkillList[j]->resourcesData;
      int32_t level = weapons ? activeSkillList[j]->level : generalSkillList[j]->level;
      if (BattleScreens::ShowSkillSlot) BattleScreens::ShowSkillSlot(slot, row, level);
    } else if (j < max) {
      if (BattleScreens::ShowSkillSlot) BattleScreens::ShowSkillSlot(slot, nullptr, 0);
    } else {
      engine::Object::Destroy(slot->gameObject());
      slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(j));
      continue;
    }
    ++j;
  }
}

}  // namespace battle
