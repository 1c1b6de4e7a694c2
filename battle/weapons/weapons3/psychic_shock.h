#pragma once
// The psychic shock: a quick series of shock waves sent from the hero, each turned
// toward the nearest enemy (or along the hero's facing) at its own moment. A wave
// flies on along its facing at the projectile speed, hits every enemy it passes
// through, and goes back to its pool at the end of the weapon's duration.
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class EquipmentPsychicShock : public ActiveSkillBase {
 public:
  std::vector<int64_t> timerIDList;
  void Attack() override;
  void Destroy() override;
  void CreatAmmo();
};

class PsychicShockAmmoLogic;

class PsychicShockAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<PsychicShockAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class PsychicShockAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<PsychicShockAmmoRef> viewRef;
  // The projectile base's start (weapon, life, no bonuses), scaled to the weapon's
  // range.
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  void Update() override;
};

}  // namespace battle
