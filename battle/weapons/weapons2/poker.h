#pragma once
// The poker cards: a fan of cards thrown at the nearest enemy (or along the hero's
// facing) that stay on screen for the weapon's duration, bouncing off the screen's
// edges and off every enemy they hit, each bounce off an enemy a hit. The evolved
// form's cards are scaled by the attack range and collect the experience orbs they
// pass over for the hero.
#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace engine {
class CircleCollider2D;
}

namespace battle {

class EquipmentPoker : public ActiveSkillBase {
 public:
  void Attack() override;
  void CreatAmmo();

 protected:
  virtual bool Evolved() const { return false; }
};

class EquipmentPokerAdvanced : public EquipmentPoker {
 protected:
  bool Evolved() const override { return true; }
};

class PokerAmmoLogic;
class PokerAdvancedAmmoLogic;

class PokerAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<PokerAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class PokerAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<PokerAmmoRef> viewRef;
  void Update() override;
};

class PokerAdvancedAmmoRef : public EquipAmmoBaseRef {
 public:
  // Its radius × the attack range is the collecting radius.
  engine::Ref<engine::CircleCollider2D> sphereCollider;
  engine::Ref<PokerAdvancedAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class PokerAdvancedAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<PokerAdvancedAmmoRef> viewRef;
  void Update() override;
};

}  // namespace battle
