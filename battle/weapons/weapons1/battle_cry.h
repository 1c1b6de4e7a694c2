#pragma once
// The battle cry: a ring cast around the hero that heals a fixed amount per enemy
// inside it, up to a cap. The evolved form also strikes every enemy inside and
// raises a spike under each.
#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace engine {
class CircleCollider2D;
class GameObject;
}  // namespace engine

namespace battle {

class EquipmentBattleCry : public ActiveSkillBase {
 public:
  void Attack() override;
  void CreatAmmo();
};

// The same cast; its ring (another pool) strikes.
class EquipmentBattleCryAdvanced : public EquipmentBattleCry {};

class BattleCryAmmoLogic;
class BattleCryAdvancedAmmoLogic;

class BattleCryAmmoRef : public EquipAmmoBaseRef {
 public:
  // Its radius is the ring's radius at scale 1.
  engine::Ref<engine::CircleCollider2D> sphereCollider;
  // Restarted at every cast.
  engine::Ref<engine::GameObject> tex;
  engine::Ref<BattleCryAmmoLogic> logic;
  void OnCreate() override;
};

class BattleCryAdvancedAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<engine::CircleCollider2D> sphereCollider;
  engine::Ref<BattleCryAdvancedAmmoLogic> logic;
  void OnCreate() override;
};

// The ring does its work when cast (SetData) and stays for its lifetime.
class BattleCryAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<BattleCryAmmoRef> viewRef;
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  void Update() override;
};

class BattleCryAdvancedAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<BattleCryAdvancedAmmoRef> viewRef;
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  void Update() override;
};

}  // namespace battle
