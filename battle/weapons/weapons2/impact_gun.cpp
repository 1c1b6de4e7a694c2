/*
 * Turns each attack into one volley: the weapon picks an aim, pops lances from a pool, arms and
 * rotates them, plays its sound and restarts the cooldown. From then on the lances fly by
 * themselves through their logic's Update, while their views pass contacts to HitCheck. Both forms
 * share CreatAmmo, where Evolved() switches on the raised starting point and the heal. The two
 * lance types differ in what ends the flight: spent life time or the screen's edge.
 */
#include "battle/weapons/weapons2/impact_gun.h"

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons2/weapon_spawn.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/time/time.h"

namespace battle {

void EquipmentImpactGun::Attack() { CreatAmmo(); }

void EquipmentImpactGun::CreatAmmo() {
  EquipmentManager* loadout = EquipmentManager::instance;
  EntityUI* hero = player();
  if (loadout && hero && !resourcesData->prefabs.empty()) {
    const auto& towards = resourcesData->towards;
    float aim = GetRotationClosest(towards.size() > 0 ? towards[0] : 0, towards.size() > 1 ? towards[1] : 0);
    engine::Vector3 from = hero->transform()->position();
    if (Evolved()) from += engine::Vector3(0, 1, 0);
    // The count is a float, so a fraction adds a whole lance: 2.5 gives i = 0, 1 and 2.
    for (int i = 0; static_cast<float>(i) < GetProjectileNum(); ++i) {
      engine::GameObject* g = PopPooled(resourcesData->prefabs[0], from, loadout->ammoObj());
      if (!g || !ArmAmmo(g, this, 0)) break;
      // Set after arming, so this fan angle stands whatever ArmAmmo did to the object.
      g->transform()->SetLocalEulerAngles({0, 0, GetOffsetRotation(aim, i, 10)});
    }
    PlayClip("骑枪");
    if (Evolved()) {
      // The weapon's own damage, with no bonus for a kind of enemy.
      float heal = GetAttack(nullptr, static_cast<int32_t>(data::Table::MonsterType::Destructibles)) *
                   SpecialProperty(this, 0);
      // Once per volley, however many lances it has: an attack of 40 with a first special property
      // of 0.05 heals 2, and a row without that property gives 0.
      if (RoleEntity* h = this->hero()) h->Recover(heal);
    }
  }
  AttackOver();
}

void ImpactGunAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void ImpactGunAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

void ImpactGunAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  MoveForward();
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime < 0) ReturnAmmo(this);
}

void ImpactGunAdvancedAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void ImpactGunAdvancedAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

void ImpactGunAdvancedAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  MoveForward();
  if (EquipAmmoBaseRef* view = baseViewRef.Get(); view && BoundaryDetection(view->transform()->position())) {
    ReturnAmmo(this);
  }
}

VESK_REGISTER_TYPE(EquipmentImpactGun, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentImpactGunAdvanced, EquipmentImpactGun);
VESK_REGISTER_TYPE(ImpactGunAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(ImpactGunAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(ImpactGunAdvancedAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(ImpactGunAdvancedAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(ImpactGunAmmoLogic);
AMMO_LOGIC_UPDATE(ImpactGunAdvancedAmmoLogic);

}  // namespace battle
