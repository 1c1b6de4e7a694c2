#pragma once
// A battle for the tests of the amulet, battle cry, black hole, blasphemy, compound
// bow and empty blade families: the loadout's world with the sample rows, plus
// standing enemies and a look into the families' pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/equip/loadout_world.h"

namespace vesk_test {

class Weapons1World : public LoadoutWorld {
 protected:
  // Sample resource ids.
  static constexpr int32_t kEmptyBlade = 10001;
  static constexpr int32_t kEmptyBladeAdvanced = 10002;
  static constexpr int32_t kCompoundBow = 10011;
  static constexpr int32_t kCompoundBowAdvanced = 10012;
  static constexpr int32_t kBattleCry = 10021;
  static constexpr int32_t kBattleCryAdvanced = 10022;
  static constexpr int32_t kAmulet = 10161;
  static constexpr int32_t kBlackHole = 10171;
  static constexpr int32_t kBlasphemy = 10181;
  // Sample monsters: 10 hp, 60 hp, a boss.
  static constexpr int32_t kZombie = 1001;
  static constexpr int32_t kGolem = 1006;
  static constexpr int32_t kBoss = 3001;

  // The hero neither regenerates nor has luck of its own, so heals and chances are
  // the weapons' alone.
  void SetUp() override {
    StartWithHero();
    hero->roleCombineData.liferecovery = 0;
    hero->roleCombineData.luck = 0;
    loadout->RefreshBonus();
  }

  // The weapon of that resource, as its class.
  template <class Weapon>
  Weapon* Give(int32_t resourceId) {
    auto* weapon = dynamic_cast<Weapon*>(loadout->AddActiveSkill(resourceId));
    EXPECT_NE(weapon, nullptr) << "resource " << resourceId;
    return weapon;
  }

  // An enemy that stays where it is put.
  battle::EnemyEntity* Standing(int32_t id, engine::Vector3 at) { return SpawnEnemy(id, at, {at.x, at.y, 0.0001f}); }

  // The objects of a pool handed out now, by object id.
  static std::vector<engine::GameObject*> Out(const std::string& pool) {
    std::vector<std::pair<uint64_t, engine::GameObject*>> found;
    auto it = framework::ObjectPool::defaultObj.find(pool);
    if (it == framework::ObjectPool::defaultObj.end()) return {};
    for (const auto& [uid, detail] : it->second.busyObjects) {
      if (engine::GameObject* g = detail->obj.Get()) found.emplace_back(uid, g);
    }
    std::sort(found.begin(), found.end());
    std::vector<engine::GameObject*> out;
    for (auto& [uid, g] : found) out.push_back(g);
    return out;
  }
  static std::size_t OutCount(const std::string& pool) { return Out(pool).size(); }
  // The view of type T on the objects of a pool handed out now.
  template <class T>
  static std::vector<T*> OutViews(const std::string& pool) {
    std::vector<T*> views;
    for (engine::GameObject* g : Out(pool)) {
      if (T* v = g->GetComponent<T>()) views.push_back(v);
    }
    return views;
  }

  // Runs to the end of the frame the weapon attacks in: it is attacking, or its
  // cooldown started again (a weapon that ends its attack at once).
  void RunToAttack(const battle::ActiveSkillBase* weapon) {
    for (int i = 0; i < 100000; ++i) {
      const float before = weapon->cd;
      Step();
      if (weapon->state == battle::ActiveSkillBase::StateEnum::攻击 || weapon->cd > before) return;
    }
    ADD_FAILURE() << "the weapon never attacked";
  }

  static float Hp(const battle::Entity* unit) { return unit->_hp; }
  engine::Vector3 HeroAt() const { return hero->transform->position(); }
};

}  // namespace vesk_test
