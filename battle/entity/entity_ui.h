#pragma once
// The view script of a unit on its scene object: makes the unit's logic by class
// name at the first Initial, keeps it while the object goes back to its pool and
// comes out again, and hands everything that hits or asks about the unit to it.
#include <any>
#include <cstdint>
#include <string>

#include "battle/entity/entity.h"
#include "framework/core/ui_behaviour.h"

namespace battle {

struct EntityInitialData {
  std::string className;  // "EnemyEntity" or "RoleEntity"
  std::any data;          // handed to Entity::Initial
};

class EntityUI : public framework::UIBehaviour {
 public:
  // The animation played in the Attack state (a setting of the template).
  int32_t atkType = 0;
  // None until the first Initial.
  engine::Ref<Entity> entity;

  // A name that names no unit class leaves a fresh view without logic: inert.
  void Initial(const EntityInitialData& data, engine::Vector3 movingDirection);
  void Hit(const HitDeta& hit);
  bool IsNormal() const;
  bool IsAllowAttract() const;
  bool Frozen(float seconds, bool isTime);
  void SetDamageImmune(float seconds);
  Entity* GetEntity() const { return entity.Get(); }
  EntityState GetCurrState() const;
};

}  // namespace battle
