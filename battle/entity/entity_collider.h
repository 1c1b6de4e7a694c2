#pragma once
// On an enemy's root beside its body: enemies of a monster kind that ignores
// collisions pass through each other once they first touch.
#include "engine/core/ref.h"
#include "engine/physics/collider2d.h"
#include "framework/core/ui_behaviour.h"

namespace battle {

class EnemyEntity;

class EntityCollider : public framework::UIBehaviour {
 public:
  // The unit's circle collider (a setting of the template).
  engine::Ref<engine::CircleCollider2D> circle;
  // The enemy on this object; set by EnemyEntity::Initial.
  engine::Ref<EnemyEntity> data;

  // The circle, taken from this object (and logged) when the template left it unset.
  engine::CircleCollider2D* GetCircle();
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

}  // namespace battle
