#pragma once
// The sniper rifle: a quick series of stars in a fan along one aim taken when the
// attack starts, each leaving from where the hero is at its moment. Stars pierce,
// bounce off the screen's edges and vanish at the end of their duration; the evolved
// form's stars then burst in a short blast that hits what enters it.
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class EquipmentSniperRifle : public ActiveSkillBase {
 public:
  std::vector<int64_t> timerIDList;
  void Attack() override;
  void Destroy() override;
  // Fires the series along one aim.
  void CreatAmmo();

 protected:
  // Whether this form's stars end in a blast.
  virtual bool Booms() const { return false; }

 private:
  void FireStar(int32_t index, float heading);
};

class EquipmentSniperRifleAdvanced : public EquipmentSniperRifle {
 protected:
  bool Booms() const override { return true; }
};

class SniperRifleAmmoLogic;
class SniperRifleAmmoBoomLogic;

class SniperRifleAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<SniperRifleAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class SniperRifleAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<SniperRifleAmmoRef> viewRef;
  // The star ends in a blast.
  bool isBoom = false;
  void Update() override;

 private:
  void Boom();
};

class SniperRifleAmmoBoomRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<SniperRifleAmmoBoomLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// The blast only holds what its hits need; it does nothing per frame.
class SniperRifleAmmoBoomLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<SniperRifleAmmoBoomRef> viewRef;
};

}  // namespace battle
