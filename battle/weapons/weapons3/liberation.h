#pragma once
// The liberation weapons gather orbs around the hero one at a time until the circle
// is full, then, after a wait, release them all at once: damage to every enemy on
// the field, experience or healing, by the orbs' kinds. The mixed form gathers orbs
// of random kinds; the red, blue and green forms one kind each. The orbs have no
// contacts and no per-frame step of their own: the weapon places them on their
// circle. The family's level rows give a cooldown of 0, so Attack runs every frame.
#include <array>
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace battle {

class LiberationAmmoRef;
class LiberationAmmoLogic;

class EquipmentLiberation : public ActiveSkillBase {
 public:
  // What the mixed form's orbs do when released, by kind; an orb shows the picture
  // of its kind (0 red, 1 green, 2 blue).
  static constexpr int32_t kDamage = 0, kExperience = 1, kHealing = 2;

  // The orbs circling now, in the order gathered.
  std::vector<engine::Ref<LiberationAmmoRef>> itemList;
  // Seconds to the next orb or to the release.
  float ccd = 3;
  // The circle's angle, in degrees.
  float lastAngle = 0;

  void Attack() override;
  void OnAdvanced() override;
  // A weapon leaving the loadout takes its orbs back.
  void Destroy() override;

 protected:
  // The kind of the next orb.
  virtual int32_t OrbType() const;
  // The release of orbs counted by kind.
  virtual void Release(const std::array<int32_t, 3>& counts);
  // Whether the weapon's own gear cooldown bonus shortens the gaps.
  virtual bool GearShortensGaps() const { return true; }

  void DamageAll(int32_t orbs);
  void GainExperience(int32_t orbs);
  void Heal(int32_t orbs);

 private:
  void OrbStep();
  void OrbitStep();
  void ReturnOrbs();
};

// Damage orbs, red.
class EquipmentLiberationRed : public EquipmentLiberation {
 protected:
  int32_t OrbType() const override { return 0; }
  void Release(const std::array<int32_t, 3>& counts) override;
};

// Experience orbs, blue.
class EquipmentLiberationBlue : public EquipmentLiberation {
 protected:
  int32_t OrbType() const override { return 2; }
  void Release(const std::array<int32_t, 3>& counts) override;
  bool GearShortensGaps() const override { return false; }
};

// Healing orbs, green.
class EquipmentLiberationGreen : public EquipmentLiberation {
 protected:
  int32_t OrbType() const override { return 1; }
  void Release(const std::array<int32_t, 3>& counts) override;
  bool GearShortensGaps() const override { return false; }
};

class LiberationAmmoRef : public EquipAmmoBaseRef {
 public:
  // One picture per orb kind (index = kind).
  std::vector<engine::Ref<engine::GameObject>> texList;
  engine::Ref<LiberationAmmoLogic> logic;
  void OnCreate() override;
};

class LiberationAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<LiberationAmmoRef> viewRef;
  int32_t type = 0;
  using EquipAmmoBaseLogic::SetData;
  // The projectile base's start with heading 0; the orb shows the picture of `kind`.
  void SetData(ActiveSkillBase* weapon, int32_t kind);
};

}  // namespace battle
