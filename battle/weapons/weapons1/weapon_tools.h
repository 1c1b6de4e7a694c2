#pragma once
// Small steps the amulet, battle cry, black hole, blasphemy, compound bow and empty
// blade families share: where the hero stands, their rows' optional entries read
// safely, and spawning under the battle's ammo node.
#include <cstddef>
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace battle {

class ActiveSkillBase;
class EnemyEntity;
class EntityUI;

// The hero's position, or the origin without a hero.
engine::Vector3 HeroPosition();
// One unit above the hero, where the auras and hands sit.
engine::Vector3 AboveHero();
// Entry `index` of the level row's specialProperties; 0 (logged) when the row is
// shorter.
float SpecialProperty(const ActiveSkillBase& weapon, std::size_t index);
// The pool name at `index` of the resources row; empty (logged when missing) when
// the row has none there.
std::string Prefab(const ActiveSkillBase& weapon, std::size_t index);
// Pops the weapon's prefab `index` at `position` under the ammo node; null (logged)
// when the row names no pool there or the pool cannot be made.
engine::GameObject* PopPrefab(const ActiveSkillBase& weapon, std::size_t index, engine::Vector3 position);
// The unit view on a query result or a collider's object, or below it.
EntityUI* UnitViewOn(engine::Transform* node);
// The enemy behind a view when it is normal (alive, moving, on screen), else null.
EnemyEntity* NormalEnemy(EntityUI* view);
// The target's MonsterType as the weapon's damage formula takes it.
int MonsterTypeOf(const EnemyEntity& enemy);
// Sets the uniform scale of a spawned object.
void ScaleUniform(engine::GameObject* g, float scale);

}  // namespace battle
