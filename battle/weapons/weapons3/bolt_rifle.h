#pragma once
// The special rifle: a quick series of bolts, each aimed on its own at the nearest
// enemy (or along the hero's facing). A bolt hits the first enemy it touches, leaves
// a short impact picture on it and vanishes. The evolved form fires one bolt 0.1 s
// into each attack, whatever the projectile count.
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class EquipmentSpecialRifle : public ActiveSkillBase {
 public:
  std::vector<int64_t> timerIDList;
  void Attack() override;
  void Destroy() override;
  // One bolt, aimed afresh.
  virtual void CreatAmmo();
};

class EquipmentSpecialRifleAdvanced : public EquipmentSpecialRifle {
 public:
  void Attack() override;
  // The one bolt of the attack, which then restarts the cooldown.
  void CreatAmmo() override;
};

class SpecialRifleAmmoLogic;

class SpecialRifleAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<SpecialRifleAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  // The impact picture on the target; the bolt goes back to its pool.
  void HitCall(EntityUI* target);
};

class SpecialRifleAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<SpecialRifleAmmoRef> viewRef;
  void Update() override;
};

}  // namespace battle
