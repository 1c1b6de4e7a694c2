#pragma once
// The compound bow: each attack looses a quick volley of arrows, the first aimed and
// the rest in random directions. An arrow flies a random distance, piercing, then
// splits into five smaller arrows in random directions; those hit one enemy each.
// The evolved form shoots a generation more: its arrows split into five that split
// again into five.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class EquipmentCompoundBow : public ActiveSkillBase {
 public:
  std::vector<int64_t> timerIDList;

  // A volley: arrows 0.1 s apart, the cooldown again 0.1 s after the last one.
  void Attack() override;
  void Destroy() override;
  // One arrow; `isF` marks the volley's first, the aimed one.
  void CreatAmmo(bool isF);

 protected:
  // The prefab index of the volley's arrows.
  virtual std::size_t FirstArrow() const { return 1; }
};

// Shoots the first generation (index 0), which splits into the base form's arrows.
class EquipmentCompoundBowAdvanced : public EquipmentCompoundBow {
 protected:
  std::size_t FirstArrow() const override { return 0; }
};

class CompoundBowArrowLogic;

// What the three arrow views share: the span of the random flight distance (settings
// of the arrow's template) and their logic.
class CompoundBowArrowRef : public EquipAmmoBaseRef {
 public:
  float minFlightDistance = 7;
  float maxFlightDistance = 15;
  virtual CompoundBowArrowLogic* arrow() const = 0;
};

class CompoundBowArrowLogic : public EquipAmmoBaseLogic {
 public:
  // The distance still to fly.
  float flightDistance = 0;
  // The base's binding, then a fresh random flight distance.
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;

 protected:
  // One frame's flight along the arrow's up axis; true once the distance is flown
  // (or the weapon is gone).
  bool Fly();
  // The split: the effect at prefab `effectIndex`, five arrows of prefab `nextIndex`
  // in random whole directions, then this arrow goes back to its pool.
  void Split(std::size_t effectIndex, std::size_t nextIndex);
  // Back to its pool without splitting.
  void Finish();
};

class CompoundBowAmmoLogic;
class CompoundBow2AmmoLogic;
class CompoundBow3AmmoLogic;

// First generation (the evolved form's volley): pierces.
class CompoundBowAmmoRef : public CompoundBowArrowRef {
 public:
  engine::Ref<CompoundBowAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  CompoundBowArrowLogic* arrow() const override;
};

// Second generation (the base form's volley): pierces.
class CompoundBow2AmmoRef : public CompoundBowArrowRef {
 public:
  engine::Ref<CompoundBow2AmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  CompoundBowArrowLogic* arrow() const override;
};

// Third generation: hits one enemy and is gone.
class CompoundBow3AmmoRef : public CompoundBowArrowRef {
 public:
  engine::Ref<CompoundBow3AmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  CompoundBowArrowLogic* arrow() const override;
  void HitCall(EntityUI* target);
};

class CompoundBowAmmoLogic : public CompoundBowArrowLogic {
 public:
  engine::Ref<CompoundBowAmmoRef> viewRef;
  void Update() override;
};

class CompoundBow2AmmoLogic : public CompoundBowArrowLogic {
 public:
  engine::Ref<CompoundBow2AmmoRef> viewRef;
  void Update() override;
};

class CompoundBow3AmmoLogic : public CompoundBowArrowLogic {
 public:
  engine::Ref<CompoundBow3AmmoRef> viewRef;
  void Update() override;
};

}  // namespace battle
