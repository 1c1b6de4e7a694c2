#pragma once
// The empty blade: each attack lays a quick series of slashes by the hero,
// alternating between the two sides and stacking upwards in rows of two; a slash
// hits every enemy it touches during its short life. The evolved form may lay the
// whole series once more, with a chance of its level row scaled by the hero's luck.
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class EquipmentEmptyBlade : public ActiveSkillBase {
 public:
  // Seconds between two slashes of a series.
  static constexpr float kSlashGap = 0.1f;

  std::vector<int64_t> timerIDList;

  void Attack() override;
  void Destroy() override;
  // Lays slash number `index`; `isF` is the series' facing flag.
  void CreatAmmo(int32_t index, bool isF);
  // The facing flag of a series from the hero's last facing: exactly 0 or below -180.
  static bool FacingFlag(float lastRotation);

 protected:
  // Starts a series of n slashes `delay` seconds from now.
  void Series(int32_t n, float delay, bool isF);
};

class EquipmentEmptyBladeAdvanced : public EquipmentEmptyBlade {
 public:
  // The series, then with the row's probability (luck-scaled) a second one after it.
  void Attack() override;
};

class EmptyBladeAmmoLogic;

class EmptyBladeAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<EmptyBladeAmmoLogic> logic;
  void OnCreate() override;
  // Hits every enemy that enters while the slash lasts.
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// A slash does no work of its own a frame: its pool's delayed return ends it.
class EmptyBladeAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<EmptyBladeAmmoRef> viewRef;
};

}  // namespace battle
