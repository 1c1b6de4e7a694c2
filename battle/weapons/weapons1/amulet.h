#pragma once
// The amulet: a defensive weapon. When its cooldown runs out it charges (a charged
// effect over the hero) and waits; the next hit on the hero makes the hero immune
// for the weapon's duration under a shield, and the cooldown starts again only when
// the immunity ends.
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class AmuletAmmoRef;

class EquipmentAmulet : public ActiveSkillBase {
 public:
  // The charged effect: made at the first charge, then shown and hidden.
  engine::Ref<AmuletAmmoRef> tex;
  // The pending cooldown restarts.
  std::vector<int64_t> timerIDList;

  void Attack() override;
  void Amulet() override;
  void Destroy() override;
  // The shield.
  void CreatAmmo();
};

class AmuletAmmoLogic;

// The view of both effects, the shield and the charged effect.
class AmuletAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<AmuletAmmoLogic> logic;
  void OnCreate() override;
};

class AmuletAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<AmuletAmmoRef> viewRef;
  // Rides one unit above the hero until its life is over.
  void Update() override;
};

}  // namespace battle
