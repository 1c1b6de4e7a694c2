#pragma once
// Talents (a level per talent type, learned once the prerequisite types are at their
// maximum) and the codex (weapons, passives and pickups met at least once). Main
// thread only; every change ends in the record's Save.
#include <cstdint>
#include <functional>
#include <map>

#include "data/save/illustration_info.h"
#include "data/save/talent_info.h"

namespace data {

class TalentHandle {
 public:
  static std::map<int32_t, int32_t>& GetAllTalent();
  static int32_t GetTalentLevel(int32_t type);
  // 0 for a type the record does not know.
  static int32_t GetTalentMaxLevel(int32_t type);
  static void AddTalent(int32_t type);
  static bool CheckTalent(int32_t id);
  // Builds the maxima again from the loaded tables, by the record's own rule.
  static void RefreshMaxLevels(Talent& talent);
};

class IllustrationHandle {
 public:
  // Installed by the battle HUD while it is open: announces a new codex entry.
  static inline std::function<void(int32_t id, int32_t kind)> ShowNewIll;

  // Kind 0: weapons and passives; any other kind: pickups.
  static bool AddIllustration(int32_t id, int32_t kind);
  static bool CheckIllustration(int32_t id, int32_t kind);
};

}  // namespace data
