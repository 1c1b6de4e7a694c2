/*
 * Turns a class name into an owned weapon or passive skill, and a resources row with a level into
 * that level's stat row. Both kinds share the templates Create and LevelRow; the public functions
 * supply the type, the finder and the word for the log. Failure differs between the two: creation
 * gives null, which the caller must check, while a row lookup gives a shared zero row.
 */
#include "battle/equip/skill_factory.h"

#include "battle/equip/active_skill_base.h"
#include "battle/equip/general_skill_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace battle {

namespace {

template <class Kind>
std::unique_ptr<Kind> Create(const std::string& className, const char* kind) {
  engine::Type type = engine::TypeRegistry::FindByName(className);
  // Tested before anything is made, so a class of another kind is refused without running its
  // constructor.
  if (!type || !type->IsSubclassOfOrSame(engine::TypeOf<Kind>()) || !type->CanCreate()) {
    engine::Debug::LogError(std::string("no ") + kind + " class named \"" + className + "\"");
    return nullptr;
  }
  std::unique_ptr<engine::Tracked> made(type->CreateRaw());
  auto* typed = dynamic_cast<Kind*>(made.get());
  if (!typed) return nullptr;
  // Ownership moves to the typed pointer; without the release both pointers would delete the
  // object.
  made.release();
  return std::unique_ptr<Kind>(typed);
}

template <class Row, class Find>
const Row* LevelRow(const data::Table::SkillResourcesDefine* resources, int32_t level, Find find, const char* table) {
  static const Row kNone{};
  // Resource 12 at level 3 gives 1203. Levels must stay below 100, or the id runs into the next
  // resource's rows.
  int32_t id = (resources ? resources->ID : 0) * 100 + level;
  const auto& config = data::ConfigHandle::Config();
  const Row* row = config ? find(*config, id) : nullptr;
  if (row) return row;
  engine::Debug::LogError(std::string("no ") + table + " row " + std::to_string(id));
  return &kNone;
}

}  // namespace

std::unique_ptr<ActiveSkillBase> CreateActiveSkill(const std::string& className) {
  return Create<ActiveSkillBase>(className, "weapon");
}

std::unique_ptr<GeneralSkillBase> CreateGeneralSkill(const std::string& className) {
  return Create<GeneralSkillBase>(className, "passive skill");
}

int32_t CapSkillLevel(const data::Table::SkillResourcesDefine* resources, int32_t level) {
  if (!resources || level <= resources->maxLevel) return level;
  engine::Debug::Log(resources->name + "等级溢出");
  return resources->maxLevel;
}

const data::Table::ActiveSkillDefine* ActiveSkillLevelRow(const data::Table::SkillResourcesDefine* resources,
                                                          int32_t level) {
  return LevelRow<data::Table::ActiveSkillDefine>(
      resources, level, [](const data::Table::Config& c, int32_t id) { return c.FindActiveSkillByID(id); },
      "ActiveSkill");
}

const data::Table::GeneralSkillDefine* GeneralSkillLevelRow(const data::Table::SkillResourcesDefine* resources,
                                                            int32_t level) {
  return LevelRow<data::Table::GeneralSkillDefine>(
      resources, level, [](const data::Table::Config& c, int32_t id) { return c.FindGeneralSkillByID(id); },
      "GeneralSkill");
}

}  // namespace battle
