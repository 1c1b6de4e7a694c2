/*
 * Binds a passive skill to its resources row and level, and looks the level row up again after
 * each change made here, so that configData matches level.
 */
#include "battle/equip/general_skill_base.h"

#include "battle/equip/skill_factory.h"
#include "data/rules/pass_handle.h"
#include "engine/core/type_registry.h"

namespace battle {

void GeneralSkillBase::SetData(const data::Table::SkillResourcesDefine* resources, int32_t newLevel) {
  resourcesData = resources;
  level = newLevel;
  configData = GeneralSkillLevelRow(resourcesData, level);
}

void GeneralSkillBase::LevelUp(int32_t levels) {
  level = CapSkillLevel(resourcesData, level + levels);
  // Comes after the cap, since the row id is built from the level.
  configData = GeneralSkillLevelRow(resourcesData, level);
  data::PassHandle::SetTaskSchedule(data::Table::BattleTaskConditionType::局内获得被动, 1,
                                    resourcesData ? static_cast<float>(resourcesData->ID) : 0, 0, 0);
}

VESK_REGISTER_TYPE(GeneralSkillBase, void);

}  // namespace battle
