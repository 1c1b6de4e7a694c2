/*
 * Turns hero table rows and amounts into what the role screens display: tinted grades, coloured
 * price texts and the formats of passive values. The functions keep no state. Row lookups go
 * through RankRow, which PassiveRow calls once for each rank it tries.
 */
#include "lobby/role/role_grades.h"

#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

namespace {

std::string Amount(int64_t n) { return ui::ToolControler::CurrencyConversion(n, true, false); }

}  // namespace

std::vector<int32_t> GradesOf(const data::Table::RoleLevelDefine& row) {
  return {row.atkGrade, row.hpGrade, row.armorGrade, row.moveGrade};
}

void ShowGrade(framework::WorkBehaviour* owner, engine::Image* arrow, engine::Image* badge,
               const std::vector<engine::Color>& colors, int32_t grade) {
  if (arrow) {
    // Grades count from 1: with five colours, grades 1 to 5 map to entries 0 to 4, and a grade of
    // 0 would index before the list. The badge below is set whether or not a colour was found.
    if (grade >= 1 && grade <= static_cast<int32_t>(colors.size())) {
      arrow->SetColor(colors[static_cast<size_t>(grade - 1)]);
    } else {
      engine::Debug::LogError("no arrow colour for the grade " + std::to_string(grade));
    }
  }
  if (badge) badge->SetSprite(ui::UIReadImage::ReadUISprite(owner, "评分" + std::to_string(grade)));
}

std::string OwnedOverNeeded(int64_t owned, int64_t needed) {
  // Owning exactly the needed amount counts as enough: 50 of 50 is green, 49 of 50 is red.
  return std::string(owned < needed ? "<color=red>" : "<color=green>") + Amount(owned) + "</color>/" + Amount(needed);
}

std::string PriceText(int64_t owned, int64_t price) {
  return std::string(owned < price ? "<color=red>" : "<color=green>") + Amount(price) + "</color>";
}

const data::Table::RoleLevelDefine* RankRow(int32_t roleID, int32_t rank) {
  const auto& config = data::ConfigHandle::Config();
  // The row id packs hero and rank, so hero 3 at rank 2 is row 302. This holds only for ranks
  // below 100; a higher one would run into the next hero's ids.
  return config ? config->FindRoleLevelBylevelID(roleID * 100 + rank) : nullptr;
}

const data::Table::RoleLevelDefine* PassiveRow(int32_t roleID, int32_t rank, int32_t skillLevelUp) {
  // For hero 3 at rank 4 with skillLevelUp 2 this tries rows 306 and 305, then falls back to 304.
  // A skillLevelUp of 0 or less skips the loop.
  for (int32_t r = rank + skillLevelUp; r > rank; --r) {
    if (const auto* row = RankRow(roleID, r)) return row;
  }
  return RankRow(roleID, rank);
}

std::array<data::Table::FormatType, 5> PassiveFormats(int32_t roleID) {
  using data::Table::FormatType;
  const data::Table::TextFormatDefine* format = ui::ToolControler::KeyGetType("role" + std::to_string(roleID));
  if (!format) return {FormatType::V, FormatType::V, FormatType::V, FormatType::V, FormatType::V};
  return {format->type1, format->type2, format->type3, format->type4, format->type5};
}

// 301 passes, 302 fails on the remainder and 901 on the upper bound.
bool IsHeroFragment(int32_t itemID) { return itemID >= 101 && itemID <= 801 && itemID % 100 == 1; }

}  // namespace lobby
