/*
 * Raises talent levels up to the maxima held in the save, tests a talent's prerequisites against
 * those maxima, and adds codex entries once each. GetAllTalent hands out the live map the other
 * talent methods work on, so a write through it changes the record but does not save it. AddTalent
 * does not ask CheckTalent; a caller that cares about prerequisites must do so itself.
 */
#include "data/rules/talent_handle.h"

#include <algorithm>

#include "data/store/data_base.h"
#include "data/tables/config_handle.h"

namespace data {
namespace {

TalentInfo& Talents() { return DataBase::CurrentData().talentInfo; }
IllustrationInfo& Codex() { return DataBase::CurrentData().illustrationInfo; }

std::vector<int32_t>& CodexList(int32_t kind) {
  Illustration& list = Codex().illustrationList;
  return kind == 0 ? list.unlockSkill : list.unlockItem;
}

}  // namespace

std::map<int32_t, int32_t>& TalentHandle::GetAllTalent() { return Talents().talentList.unlock; }

int32_t TalentHandle::GetTalentLevel(int32_t type) {
  const auto& unlock = GetAllTalent();
  auto it = unlock.find(type);
  return it == unlock.end() ? 0 : it->second;
}

int32_t TalentHandle::GetTalentMaxLevel(int32_t type) {
  const auto& max = Talents().talentList.allTalentLevelDic;
  auto it = max.find(type);
  return it == max.end() ? 0 : it->second;
}

void TalentHandle::AddTalent(int32_t type) {
  const int32_t max = GetTalentMaxLevel(type);
  // A type without a maximum is left alone, and nothing is saved.
  if (max <= 0) return;
  auto& unlock = GetAllTalent();
  auto it = unlock.find(type);
  if (it == unlock.end()) {
    unlock.emplace(type, 1);
  } else if (it->second < max) {
    it->second += 1;
  }
  Talents().Save();
}

bool TalentHandle::CheckTalent(int32_t id) {
  const auto& config = ConfigHandle::Config();
  const Table::TalentDefine* row = config ? config->GetTalentByid(id) : nullptr;
  // A talent without conditions is open, and so is an id with no row.
  if (!row || row->unlockConditions.empty()) return true;
  for (int32_t type : row->unlockConditions) {
    const int32_t max = GetTalentMaxLevel(type);
    if (max <= 0) return false;
    const auto& unlock = GetAllTalent();
    auto it = unlock.find(type);
    // Each prerequisite must stand exactly at its maximum: with a maximum of 5, level 4 fails.
    if (it == unlock.end() || it->second != max) return false;
  }
  return true;
}

void TalentHandle::RefreshMaxLevels(Talent& talent) { talent.allTalentLevelDic = Talent::HighestLevels(); }

bool IllustrationHandle::AddIllustration(int32_t id, int32_t kind) {
  std::vector<int32_t>& list = CodexList(kind);
  if (std::find(list.begin(), list.end(), id) != list.end()) return false;
  list.push_back(id);
  Codex().Save();
  // Tested first because calling an empty std::function throws; the entry is already saved by
  // then.
  if (ShowNewIll) ShowNewIll(id, kind);
  return true;
}

bool IllustrationHandle::CheckIllustration(int32_t id, int32_t kind) {
  const std::vector<int32_t>& list = CodexList(kind);
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace data
