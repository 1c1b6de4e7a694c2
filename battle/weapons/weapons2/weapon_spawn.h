#pragma once
// Small steps the weapon families here share: arming a popped projectile of either
// form of a weapon, and returning projectiles and pictures to their pools.
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace battle {

class ActiveSkillBase;
class EquipAmmoBaseLogic;

// The projectile logic on a popped object (the logic of its EquipAmmoBaseRef view),
// started with SetData(weapon, rotationAngle); null (logged) when the object has none.
EquipAmmoBaseLogic* ArmAmmo(engine::GameObject* g, ActiveSkillBase* weapon, float rotationAngle);
// Marks the projectile returned (its contacts no longer hit) and pushes its object.
void ReturnAmmo(EquipAmmoBaseLogic* logic);
// Pushes the object when a pool still has it handed out; false otherwise (already
// back, or its pool is gone), so a late clean-up never throws.
bool ReturnIfOut(engine::GameObject* g);
// The `index`-th special property of the weapon's level row, or 0 when the row has
// fewer.
float SpecialProperty(const ActiveSkillBase* weapon, std::size_t index);

}  // namespace battle
