/*
 * Turns the positions of the active enemies and the dropped pickups into one heading for the hero.
 * A single pass over the monster node's children sums a push away from near enemies and remembers
 * the closest elite or boss beyond the hunt radius. The push wins over the hunt, and pickups are
 * searched only when both come out at about zero. Nothing is kept between calls, so each heading
 * follows from the current scene alone.
 */
#include "battle/level/bot_steering.h"

#include <cmath>

#include "battle/entity/enemy_entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/entity_manager/entity_manager.h"
#include "battle/level/level_manager.h"
#include "engine/core/game_object.h"

namespace battle {

namespace {
// Enemies nearer than this push the bot away, harder the nearer they are.
constexpr float kFleeRadius = 3.5f;
// An elite or boss further than this is closed in on, so that the weapons, which
// aim at the nearest enemy, reach it.
constexpr float kHuntRadius = 6.0f;

// Goes from the node through its view to the entity behind it; a missing view, another entity
// class or a missing row gives false.
bool IsBoss(engine::Transform* node) {
  auto* view = node->gameObject()->GetComponentInChildren<EntityUI>();
  auto* enemy = view ? dynamic_cast<EnemyEntity*>(view->GetEntity()) : nullptr;
  if (!enemy || !enemy->_monsterDefine || !enemy->IsNormal()) return false;
  const auto type = enemy->_monsterDefine->type;
  return type == data::Table::MonsterType::Elite || type == data::Table::MonsterType::Boss;
}
}  // namespace

bool BotHeading(const LevelManager& level, const RoleEntity& hero, float& heading) {
  if (!hero.transform || !level.MonsterNode) return false;
  const engine::Vector2 at(hero.transform->position());
  engine::Vector2 away(0, 0);
  engine::Vector2 hunt(0, 0);
  float huntDistance = 1e9f;
  for (int i = 0; i < level.MonsterNode->childCount(); ++i) {
    engine::Transform* e = level.MonsterNode->GetChild(i);
    if (!e->gameObject()->activeInHierarchy()) continue;
    const engine::Vector2 d = at - engine::Vector2(e->position());
    const float dist = glm::length(d);
    // Push is a unit vector scaled by the depth inside the radius: 2.5 at distance 1, 0.5 at
    // distance 3. The lower bound avoids a division by zero when an enemy stands on the hero.
    if (dist > 1e-3f && dist < kFleeRadius) away += d / dist * (kFleeRadius - dist);
    // The cheap distance tests come first, so the component search runs only for an enemy that
    // would become the new nearest.
    if (dist > kHuntRadius && dist < huntDistance && IsBoss(e)) {
      huntDistance = dist;
      hunt = -d;
    }
  }
  // Equal pushes from opposite sides cancel out, and then the hunt decides although enemies are
  // near.
  engine::Vector2 goal = glm::length(away) < 1e-3f ? hunt : away;
  if (glm::length(goal) < 1e-3f && EntityManager::instance) {
    float best = 1e9f;
    const EntityManager& manager = *EntityManager::instance;
    for (const auto* list : {&manager._experiencePoint, &manager._goldDrop, &manager._otherDrop}) {
      for (const auto& d : *list) {
        if (!d || d->isTrigger || !d->transform) continue;
        const engine::Vector2 to = engine::Vector2(d->transform->position()) - at;
        if (glm::length(to) < best) {
          best = glm::length(to);
          goal = to;
        }
      }
    }
  }
  // Also reached when the nearest pickup lies right under the hero; `heading` is then left as it
  // was.
  if (glm::length(goal) < 1e-3f) return false;
  // With x passed first, 0 is up and angles grow clockwise: (1, 0) gives 90 and (0, -1) gives 180.
  heading = std::atan2(goal.x, goal.y) * engine::Mathf::Rad2Deg;
  return true;
}

}  // namespace battle
