#pragma once
// The frost arrow: a quick volley of arrows from the hero, each in a random
// direction; an arrow hits the first enemy it touches, may freeze it and vanishes.
// The evolved form adds a cone-shaped blast behind that enemy which hits, and may
// freeze, the enemies in it. A frozen enemy wears an ice picture for the freeze.
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"
#include "engine/core/math.h"
#include "framework/core/ui_behaviour.h"

namespace battle {

class EquipmentFrostArrow : public ActiveSkillBase {
 public:
  // Every timer of the attack under way (the earlier attacks' have all fired).
  std::vector<int64_t> timerIDList;

  // n arrows 0.1 s apart, the cooldown 0.1 s after the last.
  void Attack() override;
  void Destroy() override;
  void CreatAmmo();
};

// Fires the same volley; its arrows are the evolved ones of its own pool.
class EquipmentFrostArrowAdvanced : public EquipmentFrostArrow {};

class FrostArrowAmmoLogic;
class FrostArrowAdvancedAmmoLogic;

class FrostArrowAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<FrostArrowAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  // After the hit: the freeze roll (luck helps), then the arrow goes back.
  void HitCall(EntityUI* target);
};

class FrostArrowAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<FrostArrowAmmoRef> viewRef;
  // Flies straight until it leaves the screen.
  void Update() override;
};

class FrostArrowAdvancedAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<FrostArrowAdvancedAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  // After the hit: the arrow goes back, the target's freeze roll, the cone picture,
  // and every other enemy in the cone is hit and rolls for a freeze (without luck).
  void HitCall(EntityUI* target);
  // Whether `attacked` lies less than `radius` from the attacker's position and less
  // than half of `angle` degrees off its up direction.
  static bool UmbrellaAttact(engine::Vector3 attackerPosition, engine::Vector3 attackerUp,
                             engine::Transform* attacked, float angle, float radius);
};

class FrostArrowAdvancedAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<FrostArrowAdvancedAmmoRef> viewRef;
  void Update() override;
};

// The ice picture "冰冻" on a frozen enemy. It rides on the enemy's node, so when
// the enemy goes back to its pool first, the picture goes back to its own pool with
// it instead of lingering on the enemy's next life.
class FrozenPictureRef : public framework::UIBehaviour {
 public:
  void OnPooled() override;
};

}  // namespace battle
