/*
 * Switches off collisions between two units' circles at their first contact when this unit's
 * monster row has ignoreCollision set. The partner is found from the collision's other collider,
 * and both circles come from GetCircle, which fills in a missing one on first use.
 */
#include "battle/entity/entity_collider.h"

#include "battle/entity/enemy_entity.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/templates/serialized_field.h"

namespace battle {

engine::CircleCollider2D* EntityCollider::GetCircle() {
  if (!circle) {
    circle = GetComponent<engine::CircleCollider2D>();
    engine::Debug::LogError(name() + " circle collider not assigned");
  }
  return circle.Get();
}

void EntityCollider::OnCollisionEnter2D(const engine::Collision2D& collision) {
  EnemyEntity* enemy = data.Get();
  if (!enemy || !enemy->_monsterDefine || !enemy->_monsterDefine->ignoreCollision || !collision.collider) return;
  // The other collider sits on its unit's view, the script on that unit's root.
  auto* other = collision.collider->gameObject()->GetComponentInParent<EntityCollider>();
  // A collider with no EntityCollider on its object or above it goes on colliding as usual.
  if (!other || other == this) return;
  engine::CircleCollider2D* mine = GetCircle();
  engine::CircleCollider2D* theirs = other->GetCircle();
  if (mine && theirs) engine::Physics2D::IgnoreCollision(mine, theirs);
}

VESK_REGISTER_TYPE_WITH(EntityCollider, framework::UIBehaviour,
                        [](auto& b) { engine::SerializeField(b, "circle", &EntityCollider::circle); });

}  // namespace battle
