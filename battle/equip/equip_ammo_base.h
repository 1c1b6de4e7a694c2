#pragma once
// The base of every projectile a weapon fires or places (an arrow, a card, an orb, a
// fire field, a wave): a view script derived from EquipAmmoBaseRef on the pooled
// object, which takes the object's trigger contacts and hits through this base, and
// a logic derived from EquipAmmoBaseLogic, which moves it once a frame.
//
// A family's pair:
//   class FooAmmoLogic;
//   class FooAmmoRef : public EquipAmmoBaseRef {
//    public:
//     engine::Ref<FooAmmoLogic> logic;
//     void OnCreate() override { EquipAmmoBaseRef::OnCreate(); Bind(logic); }
//     void OnTriggerEnter2D(engine::Collider2D* other) override { HitCheck(other, logic.Get()); }
//   };
//   class FooAmmoLogic : public EquipAmmoBaseLogic {
//    public:
//     engine::Ref<FooAmmoRef> viewRef;
//     void Update() override { EquipAmmoBaseLogic::Update(); MoveForward(); }
//   };
//   // foo.cpp
//   VESK_REGISTER_TYPE(FooAmmoRef, EquipAmmoBaseRef);   // plus template fields
//   VESK_REGISTER_TYPE(FooAmmoLogic, EquipAmmoBaseLogic);
//   AMMO_LOGIC_UPDATE(FooAmmoLogic);                    // the system FooAmmoLogicUpdate
#include <functional>
#include <map>
#include <string>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/bonus_row.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/core/component.h"
#include "framework/core/systems.h"
#include "framework/core/ui_behaviour.h"

namespace engine {
class Collider2D;
class Transform;
}  // namespace engine

namespace battle {

class EntityUI;
class EquipAmmoBaseLogic;

class EquipAmmoBaseRef : public framework::UIBehaviour {
 public:
  // The direction a hit pushes the target, a setting of the projectile's template.
  enum class DicType : int32_t { 子弹朝向 = 0, 子弹中心 = 1, 角色中心 = 2 };
  // Runs with the target after a hit.
  using HitCall = std::function<void(EntityUI* target)>;

  DicType dicType = DicType::子弹朝向;
  // The logic Bind linked to this view, whatever its family: for code that meets
  // another weapon's projectile.
  engine::Ref<EquipAmmoBaseLogic> baseLogic;

  // Hits a normal enemy with the weapon's damage against its kind, the level row's
  // knockback and the push direction of dicType; then `hitCall`. Anything else (no
  // target, one not normal, the hero, a projectile whose weapon is gone) is not hit.
  void Hit(EntityUI* target, EquipAmmoBaseLogic* logic, const HitCall& hitCall = {});
  // A collider entered the projectile: Hit the unit on it unless the projectile is
  // already on its way back to its pool.
  void HitCheck(engine::Collider2D* other, EquipAmmoBaseLogic* logic, const HitCall& hitCall = {});
  // The same for a projectile that bounces off the enemy it hits: the heading is
  // mirrored by the side of the enemy it met (with a little jitter) before the hit.
  void HitBounce(engine::Collider2D* other, EquipAmmoBaseLogic* logic, const HitCall& hitCall = {});

 protected:
  // The family view's creation step: adds its logic when it has none (or a disposed
  // one) and links both ways. Returns the logic.
  template <class Logic>
  Logic* Bind(engine::Ref<Logic>& logic);
};

class EquipAmmoBaseLogic : public framework::WorkBehaviour {
 public:
  // Set by a family once the projectile is on its way back to its pool: its
  // contacts no longer hit. Cleared by SetData.
  bool isPush = false;
  // The weapon that fired it (null once that weapon is gone); stats are read
  // through it.
  engine::Ref<ActiveSkillBase> data;
  // Heading in degrees, clockwise from up: the object's z rotation is its negative.
  float _rotationAngle = 0;
  // Seconds of life, counted down by the families that use it.
  float lifeTime = 0;
  engine::Ref<EquipAmmoBaseRef> baseViewRef;
  // The sum of the named timed bonuses now carried.
  BonusRow allTempBouns;
  std::map<std::string, BonusRow> tempBounsList;
  // Seconds left of each named bonus.
  std::map<std::string, float> tempBounsTimer;

  // Fires the projectile anew: weapon, heading, life of the weapon's duration, no
  // timed bonuses, hits allowed.
  virtual void SetData(ActiveSkillBase* weapon, float rotationAngle);
  // The base's share of a frame: the named bonuses count down. Family overrides
  // call it first.
  virtual void Update();
  void OnPooled() override;

  // One frame's flight at the projectile speed: along its own up axis, or straight
  // at a node or a point in the plane (never shortened, so it may overshoot).
  void MoveForward();
  void MoveTarget(engine::Transform* target);
  void MoveTarget(engine::Vector3 endPoint);
  // Keeps the projectile on screen: its heading is mirrored at an edge it crossed
  // (both at a corner, each with a jitter of −5 to 4), it is put back on the edge
  // and turned to its heading.
  void EdgeEjection();
  // Carries `row` under `name` for `time` seconds; an existing one of that name is
  // replaced only by a longer time.
  void AddTempBouns(const std::string& name, float time, const BonusRow& row);
  void RefreshBonus();

  EntityUI* player() const;
  // The projectile speed with its own timed bonuses; 0 without a weapon.
  float Speed() const;
};

template <class Logic>
Logic* EquipAmmoBaseRef::Bind(engine::Ref<Logic>& logic) {
  if (!logic) logic = AddComponent<Logic>();
  Logic* l = logic.Get();
  l->baseViewRef = this;
  baseLogic = l;
  l->viewRef = static_cast<decltype(l->viewRef.Get())>(this);
  return l;
}

}  // namespace battle

// The update system `<Logic>Update`, running the logic's Update once a frame. Use in
// the logic's namespace, in its .cpp file.
#define AMMO_LOGIC_UPDATE(Logic)                                  \
  class Logic##Update : public ::framework::UpdateSystem<Logic> { \
   public:                                                        \
    void Update(Logic* self) override { self->Update(); }         \
  };                                                              \
  KERNEL_SYSTEM(Logic##Update)
