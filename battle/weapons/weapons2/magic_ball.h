#pragma once
// The magic ball: balls circle one unit above the hero and hit every enemy that
// enters them. The normal form runs in cycles (the balls appear, circle for the
// weapon's duration, rest, appear again); the evolved form keeps its balls for good.
// The weapon places the balls itself, so they have no per-frame step of their own;
// its Attack runs once a cooldown, meant to be every frame (a cooldown of 0).
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class MagicBallAmmoRef;
class MagicBallAdvancedAmmoRef;

class EquipmentMagicBall : public ActiveSkillBase {
 public:
  std::vector<engine::Ref<MagicBallAmmoRef>> itemList;
  // Seconds of the cycle: balls appear when it falls below 0 and rest once it falls
  // below the rest time.
  float ccd = 3;
  // The orbit angle of the first ball, in degrees.
  float lastAngle = 0;

  void Attack() override;
  // Consumed by an evolution: the balls go back.
  void OnAdvanced() override;
  // The loadout drops the weapon: its balls go back with it.
  void Destroy() override;
  void CreatAmmo();
  void UpdatePos();
};

class EquipmentMagicBallAdvanced : public ActiveSkillBase {
 public:
  std::vector<engine::Ref<MagicBallAdvancedAmmoRef>> itemList;
  float lastAngle = 0;

  // The balls are made once, at the first call.
  void Attack() override;
  void Destroy() override;
  void CreatAmmo();
  void UpdatePos();
};

class MagicBallAmmoLogic;
class MagicBallAdvancedAmmoLogic;

class MagicBallAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<MagicBallAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class MagicBallAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<MagicBallAmmoRef> viewRef;
};

class MagicBallAdvancedAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<MagicBallAdvancedAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class MagicBallAdvancedAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<MagicBallAdvancedAmmoRef> viewRef;
};

}  // namespace battle
