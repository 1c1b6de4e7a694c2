#pragma once
// A battle for the weapon families of battle/weapons/weapons3: the loadout's world
// with the sample rows, targets that stand still and keep the hits they take, and
// views of the projectiles a weapon has out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/entity/enemy_entity.h"
#include "battle/entity/hit_deta.h"
#include "engine/core/transform.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/equip/loadout_world.h"

namespace vesk_test {

// An enemy that keeps the hits it takes, never dies and stands still (it has no
// update system).
class Weapons3Target : public battle::EnemyEntity {
 public:
  std::vector<battle::HitDeta> hits;
  void Hit(battle::HitDeta hit) override { hits.push_back(hit); }
  engine::Vector3 position() const { return transform->position(); }
};

class Weapons3World : public LoadoutWorld {
 protected:
  // A target of a Monster row at `at`, counted as the waves count an enemy.
  Weapons3Target* Target(engine::Vector3 at, int32_t monster = 1001);
  // Gains the weapon of that resource id at `level`.
  template <class Weapon>
  Weapon* Arm(int32_t resourceId, int32_t weaponLevel = 1) {
    battle::ActiveSkillBase* w = loadout->AddActiveSkill(resourceId);
    EXPECT_NE(w, nullptr) << resourceId;
    if (w && weaponLevel > 1) w->LevelUp(weaponLevel - 1);
    auto* typed = dynamic_cast<Weapon*>(w);
    EXPECT_NE(typed, nullptr) << resourceId << " is not the expected class";
    return typed;
  }
  // The active objects under the ammo node that carry `View`, in the order popped.
  template <class View>
  std::vector<View*> Out() const {
    std::vector<View*> views;
    engine::Transform* node = loadout->ammoObj();
    for (int i = 0; i < node->childCount(); ++i) {
      engine::GameObject* g = node->GetChild(i)->gameObject();
      if (!g->activeSelf()) continue;
      if (auto* v = g->GetComponent<View>()) views.push_back(v);
    }
    return views;
  }
  template <class View>
  struct Seen {
    View* view;
    // Where it was first seen, its heading and its z rotation then.
    engine::Vector3 at;
    float heading;
    float rotation;
    double time;  // seconds into the watch
  };
  // Steps frames for `seconds` and notes each `View` as it comes out.
  template <class View>
  std::vector<Seen<View>> Watch(double seconds) {
    std::vector<Seen<View>> seen;
    std::vector<View*> before = Out<View>();
    for (int i = 1; i <= static_cast<int>(seconds * 60 + 0.5); ++i) {
      Step();
      std::vector<View*> now = Out<View>();
      for (View* v : now) {
        if (std::find(before.begin(), before.end(), v) != before.end()) continue;
        seen.push_back({v, v->transform()->position(), v->logic->_rotationAngle,
                        v->transform()->localEulerAngles().z, i / 60.0});
      }
      before = std::move(now);
    }
    return seen;
  }
  // Objects of a pool now handed out.
  static std::size_t Busy(const std::string& pool) {
    auto it = framework::ObjectPool::defaultObj.find(pool);
    return it == framework::ObjectPool::defaultObj.end() ? 0 : it->second.busyObjects.size();
  }
  // The whole damage a target took.
  static float Damage(const Weapons3Target* t) {
    float sum = 0;
    for (const auto& h : t->hits) sum += h.damage;
    return sum;
  }
  // Runs frames until `done` holds or `seconds` ran out; whether it holds.
  template <class Done>
  bool RunUntil(Done done, double seconds, double dt = 1.0 / 60.0) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) {
      if (done()) return true;
      Step(1, dt);
    }
    return done();
  }
};

}  // namespace vesk_test
