#pragma once
// The flame trap: meteors fall on random points of the screen around the hero, one
// every 0.5 s. Each falls for a set time while a ring grows on the ground under it,
// explodes, and leaves a fire field that burns every enemy inside it twice a second
// until the weapon's duration is over. The evolved form's fields grow while they
// burn (the picture only: the burning radius stays).
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"
#include "engine/core/math.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace engine {
class CircleCollider2D;
class GameObject;
}  // namespace engine

namespace battle {

class EquipmentFlameTrap : public ActiveSkillBase {
 public:
  // Every timer of the attack under way (the earlier attacks' have all fired).
  std::vector<int64_t> timerIDList;

  // n meteors 0.5 s apart, the cooldown 0.5 s after the last.
  void Attack() override;
  void Destroy() override;
  void CreatAmmo();

 protected:
  // Whether its meteors leave the evolved field.
  virtual bool Evolved() const { return false; }
};

class EquipmentFlameTrapAdvanced : public EquipmentFlameTrap {
 protected:
  bool Evolved() const override { return true; }
};

class FlameTrapAmmoFrontRockLogic;

// The meteor's view: its ground ring, its falling ball and its explosion.
class FlameTrapAmmoFrontRockRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::GameObject> quan;
  engine::Ref<engine::GameObject> qiu;
  engine::Ref<engine::GameObject> boom;
  engine::Ref<FlameTrapAmmoFrontRockLogic> logic;
  void OnCreate() override;
};

class FlameTrapAmmoFrontRockLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<ActiveSkillBase> data;
  // Seconds since the launch and since the impact.
  float time = 0;
  float overTime = 0;
  // The ball's start in the meteor's local space.
  engine::Vector3 origin{0, 0, 0};
  bool isAdvanced = false;
  // The fire field has been made.
  bool isCreat = false;
  engine::Ref<FlameTrapAmmoFrontRockRef> viewRef;

  // Arms the meteor; `pos` is the ball's start in world space.
  void SetData(ActiveSkillBase* weapon, engine::Vector3 pos, bool advanced);
  // The fall, the explosion, the field 0.2 s after the impact, back to the pool 1 s
  // after it.
  void Update();
};

class FlameTrapAmmoLogic;
class FlameTrapAdvancedAmmoLogic;

// The two fire fields derive straight from the projectile base and share no class
// of their own: ArmAmmo finds a projectile's logic by its direct base.
class FlameTrapAmmoRef : public EquipAmmoBaseRef {
 public:
  // Its radius is the field's base burning radius; it takes no contacts.
  engine::Ref<engine::CircleCollider2D> sphereCollider;
  engine::Ref<FlameTrapAmmoLogic> logic;
  void OnCreate() override;
};

class FlameTrapAmmoLogic : public EquipAmmoBaseLogic {
 public:
  // Seconds to the next burn.
  float atkCd = 0;
  engine::Ref<FlameTrapAmmoRef> viewRef;
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  void Update() override;
};

class FlameTrapAdvancedAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<engine::CircleCollider2D> sphereCollider;
  engine::Ref<FlameTrapAdvancedAmmoLogic> logic;
  void OnCreate() override;
};

class FlameTrapAdvancedAmmoLogic : public EquipAmmoBaseLogic {
 public:
  float atkCd = 0;
  engine::Ref<FlameTrapAdvancedAmmoRef> viewRef;
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  // Burns as the normal field, and its picture grows.
  void Update() override;
};

}  // namespace battle
