#pragma once
// Weapons and passive skills by the class name in their resources row (`sprite`).
// Each class registers itself with the engine's type registry in its own .cpp file:
//   VESK_REGISTER_TYPE(EquipmentShuriken, ActiveSkillBase);
// so adding a weapon family touches no shared list. A name that names no class of
// the kind asked for is logged and gives null. Also the rules the two kinds share:
// the level cap and the level row.
#include <cstdint>
#include <memory>
#include <string>

#include "data/tables/battle_rows.h"

namespace battle {

class ActiveSkillBase;
class GeneralSkillBase;

std::unique_ptr<ActiveSkillBase> CreateActiveSkill(const std::string& className);
std::unique_ptr<GeneralSkillBase> CreateGeneralSkill(const std::string& className);

// `level` capped at the row's maxLevel; a capped level logs the row's name followed
// by "等级溢出".
int32_t CapSkillLevel(const data::Table::SkillResourcesDefine* resources, int32_t level);
// The level row (resource id × 100 + level) of a weapon or a passive skill; an
// all-zero row, logged, when the table lacks it, so stats read zero instead of
// failing.
const data::Table::ActiveSkillDefine* ActiveSkillLevelRow(const data::Table::SkillResourcesDefine* resources,
                                                          int32_t level);
const data::Table::GeneralSkillDefine* GeneralSkillLevelRow(const data::Table::SkillResourcesDefine* resources,
                                                            int32_t level);

}  // namespace battle
