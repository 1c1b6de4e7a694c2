/*
 * Runs one weapon through a battle and judges it by the traces it leaves: objects in its pools,
 * the level's kill count, a sound and the log. FightAlone takes its expectations from the test
 * parameter and checks them after the run.
 */
#include "tests/battle/weapons/weapon_alone_world.h"

#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"

namespace vesk_test {

void WeaponAloneWorld::FightAlone(double seconds, bool woundedHero) {
  const AloneWeapon w = GetParam();
  PlayBattle(101);
  Step();
  ASSERT_NE(level->player, nullptr);
  auto* hero = dynamic_cast<battle::RoleEntity*>(level->player->GetEntity());
  // Hit all the same, which fires a charged amulet.
  hero->SetDamageImmune(1e6f);
  if (woundedHero) hero->_hp = hero->_maxHp / 2;
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  // Empties the loadout first, so that the kills counted later are this weapon's.
  loadout->ResetSkill();
  battle::ActiveSkillBase* weapon = loadout->AddActiveSkill(w.resourceId);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(engine::TypeRegistry::FindByName(w.className),
            engine::TypeRegistry::FindByName(weapon->resourcesData->sprite));
  // Cleared after the setup, so only lines logged from here on are judged.
  log_.Clear();
  Run(seconds);
  // An empty name is a level of the weapon that uses no pool.
  for (const std::string& pool : weapon->resourcesData->prefabs) {
    if (pool.empty()) continue;
    auto it = framework::ObjectPool::defaultObj.find(pool);
    ASSERT_NE(it, framework::ObjectPool::defaultObj.end()) << pool;
    // Idle objects count as well as busy ones, since a projectile may already be back in its pool
    // when the run ends.
    EXPECT_GT(it->second.busyObjects.size() + it->second.idleObjects.size(), 0u) << pool << " was used";
  }
  switch (w.kills) {
    case AloneWeapon::Kills::Some: EXPECT_GT(level->deathEnmeyNumber, 0); break;
    case AloneWeapon::Kills::None: EXPECT_EQ(level->deathEnmeyNumber, 0); break;
    case AloneWeapon::Kills::Unchecked: break;
  }
  if (w.sound) {
    EXPECT_GT(sounds[w.sound], 0) << w.sound;
  }
  for (const auto& line : log_.lines()) {
    EXPECT_NE(line.type, engine::LogType::Error) << line.message;
    EXPECT_NE(line.type, engine::LogType::Exception) << line.message;
  }
}

std::string AloneWeaponName(const testing::TestParamInfo<AloneWeapon>& info) { return info.param.className; }

}  // namespace vesk_test
