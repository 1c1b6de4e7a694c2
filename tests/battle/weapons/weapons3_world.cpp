/*
 * Puts a standing target into the level: Target pops the monster row's object from its pool, has
 * its view set up with a Weapons3Target and counts it in currentZombie.
 */
#include "tests/battle/weapons/weapons3_world.h"

#include "engine/core/type_registry.h"

namespace vesk_test {

Weapons3Target* Weapons3World::Target(engine::Vector3 at, int32_t monster) {
  const auto* row = config().GetMonsterByid(monster);
  level->CheckPool(row->path);
  engine::GameObject* g = framework::ObjectPool::Pop(row->path, at, engine::QuaternionIdentity(), level->MonsterNode.Get());
  auto* view = g->GetComponentInChildren<battle::EntityUI>();
  view->Initial({"Weapons3Target", row}, {0, 0, 0});
  ++level->currentZombie;
  auto* target = dynamic_cast<Weapons3Target*>(view->GetEntity());
  if (target) target->hits.clear();  // a pooled target comes back with its logic
  return target;
}

// Registered by name, because Target passes the class to Initial as a string.
VESK_REGISTER_TYPE(Weapons3Target, battle::EnemyEntity);

}  // namespace vesk_test
