#pragma once
// The battle's bonus row: a GeneralSkillDefine whose number fields are amounts. A
// sum of bonus rows is always a fresh all-zero row plus the rows, field by field;
// the id, level, resource id and text of a row are no amounts and stay untouched.
#include "data/tables/battle_rows.h"

namespace battle {

using BonusRow = data::Table::GeneralSkillDefine;

// sum += row × factor on every amount (whole-number fields stay whole numbers).
void AddBonus(BonusRow& sum, const BonusRow& row, int32_t factor = 1);

}  // namespace battle
