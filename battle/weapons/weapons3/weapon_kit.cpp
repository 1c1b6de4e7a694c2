/*
 * Turns a weapon's config rows into the numbers and pooled objects its attack needs, and tracks
 * its pending timers by id. PopObject resolves the pool name through Prefab, picks a parent and
 * hands over to PopPooled; the header's PopAmmo then checks the view and gives misfits back
 * through ReportMissingView. StartTimer and CancelTimers share the caller's id list, held by
 * reference, so it must stay in place while a timer is pending.
 */
#include "battle/weapons/weapons3/weapon_kit.h"

#include <algorithm>
#include <memory>

#include "battle/entity/entity_ui.h"
#include "battle/equip/battle_hero.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "framework/pool/object_pool.h"
#include "framework/time/timer.h"

namespace battle::weapons3 {

// The level row must be set before this call; with two values in it, index 2 reads 0.
float Special(const ActiveSkillBase& weapon, std::size_t index) {
  const auto& values = weapon.configData->specialProperties;
  return index < values.size() ? values[index] : 0.0f;
}

float Aim(const ActiveSkillBase& weapon) {
  static const std::vector<int32_t> kNone;
  // A row holding only {30} gives the arguments (30, 0).
  const auto& towards = weapon.resourcesData ? weapon.resourcesData->towards : kNone;
  return weapon.GetRotationClosest(towards.size() > 0 ? towards[0] : 0, towards.size() > 1 ? towards[1] : 0);
}

engine::Vector3 HeroPosition() {
  EntityUI* hero = HeroView();
  return hero ? hero->transform()->position() : engine::Vector3(0, 0, 0);
}

const std::string& Prefab(const ActiveSkillBase& weapon, std::size_t index) {
  // Static, because callers receive a reference that must outlive this call.
  static const std::string kNone;
  if (!weapon.resourcesData) return kNone;
  const auto& prefabs = weapon.resourcesData->prefabs;
  return index < prefabs.size() ? prefabs[index] : kNone;
}

engine::GameObject* PopObject(const ActiveSkillBase& weapon, std::size_t index, engine::Vector3 at,
                              engine::Transform* parent) {
  const std::string& pool = Prefab(weapon, index);
  if (pool.empty()) {
    engine::Debug::LogError((weapon.resourcesData ? weapon.resourcesData->name : std::string("weapon")) +
                            ": no pool name at prefabs[" + std::to_string(index) + "]");
    return nullptr;
  }
  if (!parent && EquipmentManager::instance) parent = EquipmentManager::instance->ammoObj();
  return PopPooled(pool, at, parent);
}

void ReportMissingView(engine::GameObject* object, const std::string& pool) {
  engine::Debug::LogError("the objects of pool \"" + pool + "\" lack their weapon's projectile view");
  framework::ObjectPool::TryPush(object);
}

void SetScale(engine::GameObject* object, float scale) { object->transform()->SetLocalScale({scale, scale, scale}); }

void SetRotation(engine::GameObject* object, float degrees) {
  object->transform()->SetLocalEulerAngles({0, 0, degrees});
}

// The id is shared with the callback because Add returns it only after the callback has been
// built.
void StartTimer(ActiveSkillBase* weapon, std::vector<int64_t>& ids, float seconds, std::function<void()> complete) {
  // The weapon owns the timer, so `ids` lives as long as the callback can run.
  auto id = std::make_shared<int64_t>(0);
  *id = framework::Timer::Add(
      seconds, framework::TimerType::Scaled, 1, nullptr,
      [&ids, id, complete = std::move(complete)] {
        // Leaves the list before `complete` runs, so a callback that calls CancelTimers does not
        // cancel the timer now firing.
        ids.erase(std::remove(ids.begin(), ids.end(), *id), ids.end());
        complete();
      },
      weapon);
  if (*id != 0) ids.push_back(*id);
}

void CancelTimers(std::vector<int64_t>& ids) {
  std::vector<int64_t> pending;
  // Empties the caller's list first; the loop then walks a private copy.
  pending.swap(ids);
  for (int64_t id : pending) framework::Timer::Cancel(id);
}

}  // namespace battle::weapons3
