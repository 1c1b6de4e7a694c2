#include "battle/entity_manager/entity_manager.h"

namespace battle {

EntityManager* EntityManager::instance = nullptr;

void EntityManager::Initial() { instance = this; }

void EntityManager::OnDispose() {
  if (instance == this) instance = nullptr;
}

DropOutItemEntity* EntityManager::CreateExp(const data::Table::LevelPropsDefine&, engine::Vector3) { return nullptr; }
DropOutItemEntity* EntityManager::CreateGold(const data::Table::LevelPropsDefine&, engine::Vector3) { return nullptr; }
DropOutItemEntity* EntityManager::CreatOther(const data::Table::LevelPropsDefine&, engine::Vector3) { return nullptr; }

VESK_REGISTER_TYPE(EntityManager, framework::WorkBehaviour);

}  // namespace battle
