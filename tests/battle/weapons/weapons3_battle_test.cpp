// Each weapon of the shuriken, sniper rifle, special rifle, taser, liberation, vortex,
// psychic shock and unstable compound families, alone in the hero's loadout, fights a
// real level with its sample rows.
#include <gtest/gtest.h>

#include "tests/battle/weapons/weapon_alone_world.h"

namespace weapons3battletest {

using vesk_test::AloneWeapon;
using Kills = AloneWeapon::Kills;

class Weapons3BattleTest : public vesk_test::WeaponAloneWorld {};

TEST_P(Weapons3BattleTest, TheWeaponAloneFightsALevel) { FightAlone(30, false); }

// Wind eyes only pull; blue and green orbs give experience or healing: they kill none.
INSTANTIATE_TEST_SUITE_P(
    Families, Weapons3BattleTest,
    testing::Values(AloneWeapon{10081, "EquipmentShuriken"}, AloneWeapon{10082, "EquipmentShurikenAdvanced"},
                    AloneWeapon{10091, "EquipmentSniperRifle"}, AloneWeapon{10092, "EquipmentSniperRifleAdvanced"},
                    AloneWeapon{10101, "EquipmentSpecialRifle"}, AloneWeapon{10102, "EquipmentSpecialRifleAdvanced"},
                    AloneWeapon{10111, "EquipmentTaser"}, AloneWeapon{10112, "EquipmentTaserAdvanced"},
                    AloneWeapon{10121, "EquipmentLiberation"}, AloneWeapon{10122, "EquipmentLiberationRed"},
                    AloneWeapon{10123, "EquipmentLiberationBlue", Kills::None},
                    AloneWeapon{10124, "EquipmentLiberationGreen", Kills::None}, AloneWeapon{10131, "EquipmentTornado"},
                    AloneWeapon{10141, "EquipmentWhirlwind"}, AloneWeapon{10151, "EquipmentWindEye", Kills::None},
                    AloneWeapon{10191, "EquipmentPsychicShock"}, AloneWeapon{10201, "EquipmentUnstableCompound"}),
    vesk_test::AloneWeaponName);

}  // namespace weapons3battletest
