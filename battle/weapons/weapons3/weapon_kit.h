#pragma once
// Small steps the weapon families of this folder share: the level row's special
// values and the resources row's aim (short lists read as 0), the hero's position,
// projectiles taken from a weapon's pools, and weapon timers kept by id.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace battle::weapons3 {

// specialProperties[index] of the weapon's level row, 0 when the row is shorter.
float Special(const ActiveSkillBase& weapon, std::size_t index);
// GetRotationClosest with the resources row's two `towards` values.
float Aim(const ActiveSkillBase& weapon);
// The hero's position, or the origin without a hero.
engine::Vector3 HeroPosition();
// The pool name at `index` of the weapon's prefabs, empty when there is none.
const std::string& Prefab(const ActiveSkillBase& weapon, std::size_t index);
// Pops prefabs[index] at `at` under `parent` (the ammo node when null); null
// (logged) when the pool cannot be made or the object lacks the view.
engine::GameObject* PopObject(const ActiveSkillBase& weapon, std::size_t index, engine::Vector3 at,
                              engine::Transform* parent = nullptr);
// Logs a pooled object without the family's view and returns it to its pool.
void ReportMissingView(engine::GameObject* object, const std::string& pool);
template <class View>
View* PopAmmo(const ActiveSkillBase& weapon, std::size_t index, engine::Vector3 at, engine::Transform* parent = nullptr) {
  engine::GameObject* g = PopObject(weapon, index, at, parent);
  if (!g) return nullptr;
  View* view = g->GetComponent<View>();
  if (!view || !view->logic) {
    ReportMissingView(g, Prefab(weapon, index));
    return nullptr;
  }
  return view;
}
// Sets the uniform local scale of a projectile.
void SetScale(engine::GameObject* object, float scale);
// Sets the counter-clockwise z rotation of a projectile, in degrees.
void SetRotation(engine::GameObject* object, float degrees);

// A one-shot timer on scaled game time, owned by the weapon (it dies with it),
// whose id stays in `ids` until it fires, so that the weapon's Destroy can cancel
// the ones still pending.
void StartTimer(ActiveSkillBase* weapon, std::vector<int64_t>& ids, float seconds, std::function<void()> complete);
void CancelTimers(std::vector<int64_t>& ids);

}  // namespace battle::weapons3
