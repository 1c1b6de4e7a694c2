#include "battle/equip/equipment_manager.h"

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/level/level_manager.h"

namespace battle {

EquipmentManager* EquipmentManager::instance = nullptr;

namespace {
RoleEntity* Hero() {
  LevelManager* level = LevelManager::instance;
  EntityUI* view = level ? level->player.Get() : nullptr;
  return view ? dynamic_cast<RoleEntity*>(view->GetEntity()) : nullptr;
}
}  // namespace

EquipmentManager::EquipmentManager() { instance = this; }

void EquipmentManager::OnDispose() {
  if (instance == this) instance = nullptr;
}

void EquipmentManager::AddActiveSkill(int32_t /*resourceId*/) { RefreshBonus(); }

void EquipmentManager::Amulet() {}

void EquipmentManager::ResetSkill() {}

void EquipmentManager::RefreshBonus() {
  if (RoleEntity* hero = Hero()) hero->UpdateRoleBaseAttribute();
}

float EquipmentManager::GetLucky() const {
  RoleEntity* hero = Hero();
  return 1 + allBouns.luckyincrease + (hero ? hero->roleCombineData.luck : 0);
}

VESK_REGISTER_TYPE(EquipmentManager, framework::WorkBehaviour);

}  // namespace battle
