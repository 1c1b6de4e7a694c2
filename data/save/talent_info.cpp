#include "data/save/talent_info.h"

#include "data/tables/config_handle.h"

namespace data {

Talent::Talent() : allTalentLevelDic(HighestLevels()) {}

std::map<int32_t, int32_t> Talent::HighestLevels() {
  std::map<int32_t, int32_t> highest;
  const auto& config = ConfigHandle::Config();
  if (!config) return highest;
  for (const Table::TalentInfoDefine& row : config->TalentInfo) {
    auto [it, first] = highest.emplace(row.type, 1);
    // The first row of a type counts as level 1 whatever its own level says.
    if (!first && row.level > it->second) it->second = row.level;
  }
  return highest;
}

}  // namespace data
