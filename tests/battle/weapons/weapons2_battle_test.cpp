// Each weapon of the frost arrow, impact gun, flame trap, magic ball and poker-card
// families, alone in the hero's loadout, fights a real level with its sample rows.
#include <gtest/gtest.h>

#include <string>

#include "battle/equip/equipment_manager.h"
#include "battle/entity/role_entity.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/equip/loadout_world.h"

namespace weapons2battletest {

struct Weapon {
  int32_t resourceId;
  const char* className;
};

class Weapons2BattleTest : public vesk_test::LoadoutWorld, public testing::WithParamInterface<Weapon> {};

TEST_P(Weapons2BattleTest, TheWeaponAloneKillsEnemiesOfALevel) {
  const Weapon w = GetParam();
  PlayBattle(101);
  Step();
  ASSERT_NE(level->player, nullptr);
  auto* hero = dynamic_cast<battle::RoleEntity*>(level->player->GetEntity());
  hero->SetDamageImmune(1e6f);
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  loadout->ResetSkill();
  battle::ActiveSkillBase* weapon = loadout->AddActiveSkill(w.resourceId);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(engine::TypeRegistry::FindByName(w.className), engine::TypeRegistry::FindByName(weapon->resourcesData->sprite));
  log_.Clear();
  Run(30);
  for (const std::string& pool : weapon->resourcesData->prefabs) {
    auto it = framework::ObjectPool::defaultObj.find(pool);
    ASSERT_NE(it, framework::ObjectPool::defaultObj.end()) << pool;
    EXPECT_GT(it->second.busyObjects.size() + it->second.idleObjects.size(), 0u) << pool << " was used";
  }
  EXPECT_GT(level->deathEnmeyNumber, 0);
  for (const auto& line : log_.lines()) {
    EXPECT_NE(line.type, engine::LogType::Error) << line.message;
    EXPECT_NE(line.type, engine::LogType::Exception) << line.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, Weapons2BattleTest,
                         testing::Values(Weapon{10031, "EquipmentFlameTrap"}, Weapon{10032, "EquipmentFlameTrapAdvanced"},
                                         Weapon{10041, "EquipmentFrostArrow"},
                                         Weapon{10042, "EquipmentFrostArrowAdvanced"},
                                         Weapon{10051, "EquipmentImpactGun"}, Weapon{10052, "EquipmentImpactGunAdvanced"},
                                         Weapon{10061, "EquipmentMagicBall"}, Weapon{10062, "EquipmentMagicBallAdvanced"},
                                         Weapon{10071, "EquipmentPoker"}, Weapon{10072, "EquipmentPokerAdvanced"}),
                         [](const testing::TestParamInfo<Weapon>& info) { return std::string(info.param.className); });

}  // namespace weapons2battletest
