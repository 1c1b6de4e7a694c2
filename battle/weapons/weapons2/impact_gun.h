#pragma once
// The impact gun: a fan of piercing lances aimed at the nearest enemy (or along the
// hero's facing); a lance hits every enemy that enters it and lives for the
// weapon's duration. The evolved form fires from a point one unit above the hero,
// its lances fly until they leave the screen, and every volley heals the hero.
#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class EquipmentImpactGun : public ActiveSkillBase {
 public:
  void Attack() override;
  void CreatAmmo();

 protected:
  virtual bool Evolved() const { return false; }
};

class EquipmentImpactGunAdvanced : public EquipmentImpactGun {
 protected:
  bool Evolved() const override { return true; }
};

class ImpactGunAmmoLogic;
class ImpactGunAdvancedAmmoLogic;

class ImpactGunAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<ImpactGunAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class ImpactGunAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<ImpactGunAmmoRef> viewRef;
  // Flies for its life time, on screen or off.
  void Update() override;
};

class ImpactGunAdvancedAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<ImpactGunAdvancedAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class ImpactGunAdvancedAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<ImpactGunAdvancedAmmoRef> viewRef;
  // Flies until it leaves the screen.
  void Update() override;
};

}  // namespace battle
