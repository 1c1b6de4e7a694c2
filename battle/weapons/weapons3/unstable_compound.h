#pragma once
// The unstable compound: flasks thrown in random directions that bounce off the
// screen's edges and off the enemies they hit (each bounce a hit); when a flask's
// duration runs out it may burst, by a luck-scaled chance, in a blast that hits
// every enemy around it.
#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"
#include "engine/core/math.h"

namespace battle {

class EquipmentUnstableCompound : public ActiveSkillBase {
 public:
  void Attack() override;
  void CreatAmmo();
};

class UnstableCompoundAmmoLogic;

class UnstableCompoundAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<UnstableCompoundAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class UnstableCompoundAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<UnstableCompoundAmmoRef> viewRef;
  void Update() override;
  // The blast half a unit above `point`: its picture, and a hit on every normal
  // enemy within the weapon's range.
  void Blast(engine::Vector3 point);
};

}  // namespace battle
