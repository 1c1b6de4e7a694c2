#pragma once
// What the hero cards, the hero gift and the rank-up popup show alike: a hero's four
// attribute grades (an arrow tinted by grade and the badge "评分{grade}"), how its
// passive values are written and the owned / needed texts of prices.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace framework {
class WorkBehaviour;
}

namespace lobby {

// Attack, hp, armour, movement: the four grades of a rank row, in that order.
std::vector<int32_t> GradesOf(const data::Table::RoleLevelDefine& row);
// The arrow takes colour grade - 1 of the list and the badge "评分{grade}". A grade
// the list has no colour for leaves the arrow's colour (logged).
void ShowGrade(framework::WorkBehaviour* owner, engine::Image* arrow, engine::Image* badge,
               const std::vector<engine::Color>& colors, int32_t grade);
// "<color=red>" (owned below needed) or "<color=green>", the owned amount, "</color>/"
// and the needed amount, both in the short amount form.
std::string OwnedOverNeeded(int64_t owned, int64_t needed);
// "<color=red>" or "<color=green>" by affordability, then the price alone.
std::string PriceText(int64_t owned, int64_t price);
// The RoleLevel row of a hero's rank; the passive's row is the first that exists from
// rank + skillLevelUp down to rank + 1, else the rank's own.
const data::Table::RoleLevelDefine* RankRow(int32_t roleID, int32_t rank);
const data::Table::RoleLevelDefine* PassiveRow(int32_t roleID, int32_t rank, int32_t skillLevelUp);
// How the five passive values of a hero are written: the types of its TextFormat row
// "role{id}", V each for a hero without one.
std::array<data::Table::FormatType, 5> PassiveFormats(int32_t roleID);
// Hero fragments are items 101, 201, ... 801.
bool IsHeroFragment(int32_t itemID);

}  // namespace lobby
