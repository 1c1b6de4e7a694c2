/*
 * Gives weapons lookups that fall back to a neutral value when the hero, a config entry or a unit
 * is absent. PopPrefab joins Prefab to the loadout's ammo node to spawn from a pool, and the unit
 * helpers lead from a transform to its view, then to the enemy and its type.
 */
#include "battle/weapons/weapons1/weapon_tools.h"

#include "battle/entity/enemy_entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/equip/active_skill_base.h"
#include "battle/equip/battle_hero.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace battle {

engine::Vector3 HeroPosition() {
  EntityUI* hero = HeroView();
  return hero ? hero->transform()->position() : engine::Vector3(0, 0, 0);
}

engine::Vector3 AboveHero() { return HeroPosition() + engine::Vector3(0, 1, 0); }

float SpecialProperty(const ActiveSkillBase& weapon, std::size_t index) {
  const auto& values = weapon.configData->specialProperties;
  if (index < values.size()) return values[index];
  // A stored 0 looks the same to the caller, so this log is what tells a short row apart.
  engine::Debug::LogError("ActiveSkill row " + std::to_string(weapon.configData->ID) + " has no specialProperties[" +
                          std::to_string(index) + "]");
  return 0;
}

std::string Prefab(const ActiveSkillBase& weapon, std::size_t index) {
  const auto* resources = weapon.resourcesData;
  // A blank entry passes through here without a log; PopPrefab then turns it into null.
  if (resources && index < resources->prefabs.size()) return resources->prefabs[index];
  engine::Debug::LogError("SkillResources row " + std::to_string(resources ? resources->ID : 0) + " has no prefabs[" +
                          std::to_string(index) + "]");
  return {};
}

engine::GameObject* PopPrefab(const ActiveSkillBase& weapon, std::size_t index, engine::Vector3 position) {
  EquipmentManager* loadout = EquipmentManager::instance;
  // Resolved before the loadout is checked, so a missing entry is logged even without a manager.
  std::string name = Prefab(weapon, index);
  if (name.empty() || !loadout) return nullptr;
  return PopPooled(name, position, loadout->ammoObj());
}

EntityUI* UnitViewOn(engine::Transform* node) {
  return node ? node->gameObject()->GetComponentInChildren<EntityUI>() : nullptr;
}

EnemyEntity* NormalEnemy(EntityUI* view) {
  if (!view || !view->IsNormal()) return nullptr;
  // The cast gives null when a normal view belongs to some other kind of entity.
  return dynamic_cast<EnemyEntity*>(view->GetEntity());
}

int MonsterTypeOf(const EnemyEntity& enemy) {
  return enemy._monsterDefine ? static_cast<int>(enemy._monsterDefine->type) : 0;
}

void ScaleUniform(engine::GameObject* g, float scale) { g->transform()->SetLocalScale({scale, scale, scale}); }

}  // namespace battle
