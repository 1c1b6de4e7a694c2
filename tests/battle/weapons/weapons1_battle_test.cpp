// Each weapon of the amulet, battle cry, black hole, blasphemy, compound bow and
// empty blade families, alone in the hero's loadout, in a real level with its sample
// rows and content: it works its pools, does what it is for, and logs no error.
#include <gtest/gtest.h>

#include <string>

#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/equip/loadout_world.h"

namespace weapons1battletest {

struct Weapon {
  int32_t resourceId;
  const char* className;
  // What shows it at work: kills, or else this sound.
  bool kills;
  const char* sound;
};

class Weapons1BattleTest : public vesk_test::LoadoutWorld, public testing::WithParamInterface<Weapon> {};

TEST_P(Weapons1BattleTest, AloneInALevelTheWeaponWorksWithItsSampleContent) {
  const Weapon w = GetParam();
  PlayBattle(101);
  Step();
  ASSERT_NE(level->player, nullptr);
  auto* hero = dynamic_cast<battle::RoleEntity*>(level->player->GetEntity());
  // Immune, so the battle runs its full time; hit all the same, which fires a charged amulet.
  hero->SetDamageImmune(1e6f);
  hero->_hp = hero->_maxHp / 2;
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  loadout->ResetSkill();
  battle::ActiveSkillBase* weapon = loadout->AddActiveSkill(w.resourceId);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(engine::TypeRegistry::FindByName(w.className), engine::TypeRegistry::FindByName(weapon->resourcesData->sprite));
  log_.Clear();
  Run(40);
  for (const std::string& pool : weapon->resourcesData->prefabs) {
    if (pool.empty()) continue;
    auto it = framework::ObjectPool::defaultObj.find(pool);
    ASSERT_NE(it, framework::ObjectPool::defaultObj.end()) << pool;
    EXPECT_GT(it->second.busyObjects.size() + it->second.idleObjects.size(), 0u) << pool << " was used";
  }
  if (w.kills) {
    EXPECT_GT(level->deathEnmeyNumber, 0);
  }
  EXPECT_GT(sounds[w.sound], 0) << w.sound;
  for (const auto& line : log_.lines()) {
    EXPECT_NE(line.type, engine::LogType::Error) << line.message;
    EXPECT_NE(line.type, engine::LogType::Exception) << line.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, Weapons1BattleTest,
                         testing::Values(Weapon{10161, "EquipmentAmulet", false, "护身符"},
                                         Weapon{10021, "EquipmentBattleCry", false, "生命回复"},
                                         Weapon{10022, "EquipmentBattleCryAdvanced", true, "渐次战吼地刺"},
                                         Weapon{10171, "EquipmentBlackHole", true, "怪物受击"},
                                         Weapon{10181, "Blasphemy", true, "亵渎之手爆炸"},
                                         Weapon{10011, "EquipmentCompoundBow", true, "复合弓"},
                                         Weapon{10012, "EquipmentCompoundBowAdvanced", true, "复合弓"},
                                         Weapon{10001, "EquipmentEmptyBlade", true, "空刃"},
                                         Weapon{10002, "EquipmentEmptyBladeAdvanced", true, "空刃"}),
                         [](const testing::TestParamInfo<Weapon>& info) { return std::string(info.param.className); });

}  // namespace weapons1battletest
