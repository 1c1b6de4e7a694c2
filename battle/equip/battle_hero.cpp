/*
 * Looks the hero up afresh on each call and keeps no pointer; each step may yield null, so callers
 * must check.
 */
#include "battle/equip/battle_hero.h"

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/level/level_manager.h"

namespace battle {

EntityUI* HeroView() {
  LevelManager* level = LevelManager::instance;
  return level ? level->player.Get() : nullptr;
}

RoleEntity* Hero() {
  EntityUI* view = HeroView();
  return view ? dynamic_cast<RoleEntity*>(view->GetEntity()) : nullptr;
}

}  // namespace battle
