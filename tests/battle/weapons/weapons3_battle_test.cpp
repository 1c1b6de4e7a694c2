// Each weapon of the shuriken, sniper rifle, special rifle, taser, liberation, vortex,
// psychic shock and unstable compound families, alone in the hero's loadout, fights a
// real level with its sample rows.
#include <gtest/gtest.h>

#include <string>

#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/equip/loadout_world.h"

namespace weapons3battletest {

struct Weapon {
  int32_t resourceId;
  const char* className;
  bool hurts;  // wind eyes only pull; blue and green orbs give experience or healing
};

class Weapons3BattleTest : public vesk_test::LoadoutWorld, public testing::WithParamInterface<Weapon> {};

TEST_P(Weapons3BattleTest, TheWeaponAloneFightsALevel) {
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
  if (w.hurts) {
    EXPECT_GT(level->deathEnmeyNumber, 0);
  } else {
    EXPECT_EQ(level->deathEnmeyNumber, 0);
  }
  for (const auto& line : log_.lines()) {
    EXPECT_NE(line.type, engine::LogType::Error) << line.message;
    EXPECT_NE(line.type, engine::LogType::Exception) << line.message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, Weapons3BattleTest,
    testing::Values(Weapon{10081, "EquipmentShuriken", true}, Weapon{10082, "EquipmentShurikenAdvanced", true},
                    Weapon{10091, "EquipmentSniperRifle", true}, Weapon{10092, "EquipmentSniperRifleAdvanced", true},
                    Weapon{10101, "EquipmentSpecialRifle", true}, Weapon{10102, "EquipmentSpecialRifleAdvanced", true},
                    Weapon{10111, "EquipmentTaser", true}, Weapon{10112, "EquipmentTaserAdvanced", true},
                    Weapon{10121, "EquipmentLiberation", true}, Weapon{10122, "EquipmentLiberationRed", true},
                    Weapon{10123, "EquipmentLiberationBlue", false}, Weapon{10124, "EquipmentLiberationGreen", false},
                    Weapon{10131, "EquipmentTornado", true}, Weapon{10141, "EquipmentWhirlwind", true},
                    Weapon{10151, "EquipmentWindEye", false}, Weapon{10191, "EquipmentPsychicShock", true},
                    Weapon{10201, "EquipmentUnstableCompound", true}),
    [](const testing::TestParamInfo<Weapon>& info) { return std::string(info.param.className); });

}  // namespace weapons3battletest
