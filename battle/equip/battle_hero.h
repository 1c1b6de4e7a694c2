#pragma once
// The running battle's hero, as the loadout, the weapons and their projectiles reach
// it: through LevelManager's player. Null outside a battle or before the hero exists.
namespace battle {

class EntityUI;
class RoleEntity;

EntityUI* HeroView();
RoleEntity* Hero();

}  // namespace battle
