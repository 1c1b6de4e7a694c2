// Each weapon of the frost arrow, impact gun, flame trap, magic ball and poker-card
// families, alone in the hero's loadout, fights a real level with its sample rows.
#include <gtest/gtest.h>

#include "tests/battle/weapons/weapon_alone_world.h"

namespace weapons2battletest {

using vesk_test::AloneWeapon;

class Weapons2BattleTest : public vesk_test::WeaponAloneWorld {};

TEST_P(Weapons2BattleTest, TheWeaponAloneKillsEnemiesOfALevel) { FightAlone(30, false); }

INSTANTIATE_TEST_SUITE_P(
    Families, Weapons2BattleTest,
    testing::Values(AloneWeapon{10031, "EquipmentFlameTrap"}, AloneWeapon{10032, "EquipmentFlameTrapAdvanced"},
                    AloneWeapon{10041, "EquipmentFrostArrow"}, AloneWeapon{10042, "EquipmentFrostArrowAdvanced"},
                    AloneWeapon{10051, "EquipmentImpactGun"}, AloneWeapon{10052, "EquipmentImpactGunAdvanced"},
                    AloneWeapon{10061, "EquipmentMagicBall"}, AloneWeapon{10062, "EquipmentMagicBallAdvanced"},
                    AloneWeapon{10071, "EquipmentPoker"}, AloneWeapon{10072, "EquipmentPokerAdvanced"}),
    vesk_test::AloneWeaponName);

}  // namespace weapons2battletest
