/*
 * Gives the weapons one way to start a pooled projectile and to hand it back. ArmAmmo finds the
 * logic through the view's base type, so one call serves different projectile classes, and
 * ReturnAmmo goes the opposite way, from logic to view. SpecialProperty reads a level row without
 * the caller checking its length.
 */
#include "battle/weapons/weapons2/weapon_spawn.h"

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/pool/object_pool.h"

namespace battle {

EquipAmmoBaseLogic* ArmAmmo(engine::GameObject* g, ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseRef* view = g ? g->GetComponent<EquipAmmoBaseRef>() : nullptr;
  EquipAmmoBaseLogic* logic = view ? view->GetWorkBehaviourComponentBase<EquipAmmoBaseLogic>() : nullptr;
  if (!logic) {
    engine::Debug::LogError(std::string("no projectile logic on ") + (g ? g->name() : "a missing object"));
    return nullptr;
  }
  logic->SetData(weapon, rotationAngle);
  return logic;
}

void ReturnAmmo(EquipAmmoBaseLogic* logic) {
  EquipAmmoBaseRef* view = logic->baseViewRef.Get();
  // Set before the push, and also when the view is gone.
  logic->isPush = true;
  if (view) framework::ObjectPool::Push(view->gameObject());
}

bool ReturnIfOut(engine::GameObject* g) {
  if (engine::IsNull(g) || !framework::ObjectPool::FindBusy(g)) return false;
  framework::ObjectPool::Push(g);
  return true;
}

float SpecialProperty(const ActiveSkillBase* weapon, std::size_t index) {
  if (!weapon || !weapon->configData) return 0;
  const auto& sp = weapon->configData->specialProperties;
  return index < sp.size() ? sp[index] : 0;
}

}  // namespace battle
