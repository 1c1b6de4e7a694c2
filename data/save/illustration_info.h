#pragma once
// The codex: weapons, passives and pickups met, in first-seen order.
#include <cstdint>
#include <vector>

#include "data/save/save_record.h"

namespace data {

struct Illustration {
  std::vector<int32_t> unlockSkill;  // SkillResources ids
  std::vector<int32_t> unlockItem;   // LevelProps ids

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("unlockSkill", s.unlockSkill);
    f("unlockItem", s.unlockItem);
  }
  bool operator==(const Illustration&) const = default;
};

class IllustrationInfo : public SaveRecord<IllustrationInfo> {
 public:
  static constexpr const char* kFileName = "/Data/il.dat";

  Illustration illustrationList;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("illustrationList", s.illustrationList);
  }
  bool operator==(const IllustrationInfo&) const = default;
};

}  // namespace data
