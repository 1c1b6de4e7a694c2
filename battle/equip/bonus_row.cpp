/*
 * Adds one bonus row into another, amount by amount, scaled by a whole factor such as a skill's
 * level.
 */
#include "battle/equip/bonus_row.h"

namespace battle {

void AddBonus(BonusRow& sum, const BonusRow& row, int32_t factor) {
  // Fractional amounts use this copy; hPBonus, armorBonus and projectileNumBonus multiply by the
  // integer itself. An amount left out below would be missing from the sums.
  const float f = static_cast<float>(factor);
  sum.hPBonus += row.hPBonus * factor;
  sum.hPProportion += row.hPProportion * f;
  sum.liferecoveryBonus += row.liferecoveryBonus * f;
  sum.armorBonus += row.armorBonus * factor;
  sum.moveSpeedBonus += row.moveSpeedBonus * f;
  sum.attackBonus += row.attackBonus * f;
  sum.projectileSpeedBonus += row.projectileSpeedBonus * f;
  sum.durationBonus += row.durationBonus * f;
  sum.attackRangeBonus += row.attackRangeBonus * f;
  sum.cdBonus += row.cdBonus * f;
  sum.projectileNumBonus += row.projectileNumBonus * factor;
  sum.pickingregionBonus += row.pickingregionBonus * f;
  sum.luckyincrease += row.luckyincrease * f;
  sum.exincreased += row.exincreased * f;
  sum.goldincrease += row.goldincrease * f;
}

}  // namespace battle
