#pragma once
// A battle for the tests of the frost arrow, impact gun, flame trap, magic ball and
// poker-card families: the loadout's world with the hero at the origin (its own
// stats add nothing), the sample rows of the weapons, and a few short ways to give
// a weapon, stand an enemy still and count what a pool has handed out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/equip/equip_ammo_base.h"
#include "engine/core/transform.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/equip/loadout_world.h"

namespace vesk_test {

class Weapons2World : public LoadoutWorld {
 protected:
  void SetUp() override { StartWithHero(); }

  // The weapon of that resource at `level` (levelled up one at a time, as the
  // level-up choice does).
  template <class Weapon>
  Weapon* Give(int32_t resourceId, int32_t weaponLevel = 1) {
    battle::ActiveSkillBase* w = loadout->AddActiveSkill(resourceId);
    for (int32_t l = 1; l < weaponLevel; ++l) loadout->AddActiveSkill(resourceId);
    auto* typed = dynamic_cast<Weapon*>(w);
    EXPECT_NE(typed, nullptr) << "resource " << resourceId;
    return typed;
  }
  // The level row of a weapon, to change in place.
  static data::Table::ActiveSkillDefine& Row(int32_t resourceId, int32_t weaponLevel) {
    return GunRow(resourceId, weaponLevel);
  }
  // An enemy of a Monster row that stands where it is put.
  battle::EnemyEntity* Standing(int32_t id, engine::Vector3 at) { return SpawnEnemy(id, at, {at.x, at.y, 0.0001f}); }
  battle::EnemyEntity* Standing(const data::Table::MonsterDefine& row, engine::Vector3 at) {
    return SpawnEnemy(row, at, {at.x, at.y, 0.0001f});
  }
  // The enemy's pooled object (under the battle's monster node).
  engine::GameObject* Body(battle::Entity* unit) const {
    engine::Transform* t = unit->GetBehaviour()->transform();
    while (t->parent() && t->parent() != level->MonsterNode.Get()) t = t->parent();
    return t->gameObject();
  }
  // The objects a pool has handed out and not taken back.
  static std::vector<engine::GameObject*> Out(const std::string& pool) {
    std::vector<engine::GameObject*> out;
    auto it = framework::ObjectPool::defaultObj.find(pool);
    if (it == framework::ObjectPool::defaultObj.end()) return out;
    for (const auto& [uid, detail] : it->second.busyObjects) {
      if (engine::GameObject* g = detail->obj.Get()) out.push_back(g);
    }
    return out;
  }
  static std::size_t Count(const std::string& pool) { return Out(pool).size(); }
  // The projectile logic of a handed-out object.
  static battle::EquipAmmoBaseLogic* Logic(engine::GameObject* g) {
    auto* view = g->GetComponent<battle::EquipAmmoBaseRef>();
    return view ? view->GetWorkBehaviourComponentBase<battle::EquipAmmoBaseLogic>() : nullptr;
  }
  // The counter-clockwise z rotation (degrees, in [0, 360)) that turns up into the
  // object's up axis.
  static float Rotation(engine::GameObject* g) {
    engine::Vector3 up = g->transform()->up();
    float deg = static_cast<float>(std::atan2(-up.x, up.y) * 57.29578);
    return deg < -0.001f ? deg + 360.0f : deg;
  }
  // Runs frames of dt until `done` holds or `seconds` have passed; the time taken.
  template <class Done>
  double RunUntil(Done done, double seconds, double dt = 1.0 / 60.0) {
    double t = 0;
    while (t < seconds - 1e-9) {
      Step(1, dt);
      t += dt;
      if (done()) return t;
    }
    return -1;
  }
};

}  // namespace vesk_test
