// Each weapon of the amulet, battle cry, black hole, blasphemy, compound bow and
// empty blade families, alone in the hero's loadout, in a real level with its sample
// rows and content: it works its pools, does what it is for, and logs no error.
#include <gtest/gtest.h>

#include "tests/battle/weapons/weapon_alone_world.h"

namespace weapons1battletest {

using vesk_test::AloneWeapon;
using Kills = AloneWeapon::Kills;

class Weapons1BattleTest : public vesk_test::WeaponAloneWorld {};

// What shows each at work: kills, and its sound. The hero is wounded, so heals show.
TEST_P(Weapons1BattleTest, AloneInALevelTheWeaponWorksWithItsSampleContent) { FightAlone(40, true); }

INSTANTIATE_TEST_SUITE_P(Families, Weapons1BattleTest,
                         testing::Values(AloneWeapon{10161, "EquipmentAmulet", Kills::Unchecked, "护身符"},
                                         AloneWeapon{10021, "EquipmentBattleCry", Kills::Unchecked, "生命回复"},
                                         AloneWeapon{10022, "EquipmentBattleCryAdvanced", Kills::Some, "渐次战吼地刺"},
                                         AloneWeapon{10171, "EquipmentBlackHole", Kills::Some, "怪物受击"},
                                         AloneWeapon{10181, "Blasphemy", Kills::Some, "亵渎之手爆炸"},
                                         AloneWeapon{10011, "EquipmentCompoundBow", Kills::Some, "复合弓"},
                                         AloneWeapon{10012, "EquipmentCompoundBowAdvanced", Kills::Some, "复合弓"},
                                         AloneWeapon{10001, "EquipmentEmptyBlade", Kills::Some, "空刃"},
                                         AloneWeapon{10002, "EquipmentEmptyBladeAdvanced", Kills::Some, "空刃"}),
                         vesk_test::AloneWeaponName);

}  // namespace weapons1battletest
