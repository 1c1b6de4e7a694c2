#pragma once
// The shuriken: a fan of blades thrown toward the nearest enemy (or along the hero's
// facing) that fly out to the screen's edge and come back to the hero, hitting on
// both legs. A normal blade turns back early once it has pierced its count of
// enemies; the evolved form's blades turn back only at the edge.
#include <cstdint>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class EquipmentShuriken : public ActiveSkillBase {
 public:
  void Attack() override;
  // Throws the whole fan and restarts the cooldown.
  void CreatAmmo();

 protected:
  // Readies a popped blade of this form; false when the object is not one.
  virtual bool ArmBlade(engine::GameObject* blade);
};

class EquipmentShurikenAdvanced : public EquipmentShuriken {
 protected:
  bool ArmBlade(engine::GameObject* blade) override;
};

class ShurikenAmmoLogic;
class ShurikenAdvancedAmmoLogic;

class ShurikenAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<ShurikenAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  // One pierce used up; past the count the blade turns back.
  void HitCall(EntityUI* target);
};

class ShurikenAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<ShurikenAmmoRef> viewRef;
  bool isBack = false;
  // Hits left before the blade turns back.
  int32_t penetrateNum = 0;
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  void Update() override;
};

class ShurikenAdvancedAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<ShurikenAdvancedAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class ShurikenAdvancedAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<ShurikenAdvancedAmmoRef> viewRef;
  bool isBack = false;
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  void Update() override;
};

}  // namespace battle
