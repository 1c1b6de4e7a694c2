#pragma once
// The black hole: one permanent aura over the hero, made when the first cooldown
// runs out, that strikes every enemy inside it once a second. It grows while the
// hero stands still (always for one hero) and shrinks back while the hero moves; it
// reads the weapon's live stats, so later levels and bonuses apply at once.
#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace engine {
class CircleCollider2D;
}

namespace battle {

class EquipmentBlackHole : public ActiveSkillBase {
 public:
  // Makes the aura; the weapon stays attacking for good, so there is never a second.
  void Attack() override;
  void CreatAmmo();
};

class BlackHoleAmmoLogic;

class BlackHoleAmmoRef : public EquipAmmoBaseRef {
 public:
  // Its radius is the aura's radius at scale 1.
  engine::Ref<engine::CircleCollider2D> sphereCollider;
  // The largest growth factor.
  float maxSize = 2;
  engine::Ref<BlackHoleAmmoLogic> logic;
  void OnCreate() override;
};

class BlackHoleAmmoLogic : public EquipAmmoBaseLogic {
 public:
  // Seconds to the next strike.
  float atkCd = 1;
  // The growth factor, from 1 to the view's maxSize.
  float nowSize = 1;
  engine::Ref<BlackHoleAmmoRef> viewRef;

  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  void Update() override;
};

}  // namespace battle
