#pragma once
// Blasphemy: a ring of hands over the hero. Each hand follows the hero for the
// weapon's duration and collects the enemies it touches; when its time is up it
// strikes each collected enemy that is still normal once, and every enemy the strike
// leaves not normal (killed, or knocked off screen) explodes in a blast that hurts
// the normal enemies around it.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"

namespace framework {
class PoolDetail;
}

namespace battle {

class Entity;

class Blasphemy : public ActiveSkillBase {
 public:
  void Attack() override;
  void CreatAmmo();
};

class BlasphemyLogic;

class BlasphemyRef : public EquipAmmoBaseRef {
 public:
  // One touched enemy, with the life of its pooled object at the touch: an object
  // that went back to its pool and came out as another enemy is not that enemy.
  struct Target {
    engine::Ref<Entity> entity;
    std::weak_ptr<framework::PoolDetail> pooled;
    uint64_t life = 0;
    // The same enemy as at the touch, still out of its pool.
    bool SameLife() const;
  };

  engine::Ref<BlasphemyLogic> logic;
  // The enemies touched, each once, in touch order.
  std::vector<Target> targets;

  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class BlasphemyLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<BlasphemyRef> viewRef;
  void Update() override;
  // The explosion of a struck enemy at `point`.
  void Blast(engine::Vector3 point);
};

}  // namespace battle
