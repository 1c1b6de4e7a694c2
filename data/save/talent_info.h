#pragma once
// Learned talents. Kept apart from the table row Table::TalentInfoDefine.
#include <cstdint>
#include <map>

#include "data/save/save_record.h"

namespace data {

class Talent {
 public:
  // Builds allTalentLevelDic from the loaded TalentInfo table.
  Talent();

  // Talent type -> learned level; a type is absent until its first level.
  std::map<int32_t, int32_t> unlock;
  // Talent type -> highest level of the type. Never saved.
  std::map<int32_t, int32_t> allTalentLevelDic;

  // The one rule of the highest levels, from the loaded TalentInfo table in row order:
  // the first row of a type gives 1, each later row of the type with a higher level
  // raises it to that level.
  static std::map<int32_t, int32_t> HighestLevels();

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("unlock", s.unlock);
  }
  bool operator==(const Talent&) const = default;
};

class TalentInfo : public SaveRecord<TalentInfo> {
 public:
  static constexpr const char* kFileName = "/Data/t.dat";

  Talent talentList;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("talentList", s.talentList);
  }
  bool operator==(const TalentInfo&) const = default;
};

}  // namespace data
