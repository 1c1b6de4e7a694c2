#pragma once
// Load-time checks of the table values the endless battle divides by or indexes by
// place: a row that would divide by zero or read past a list is refused with a
// message naming the row and the field.
#include <string>
#include <vector>

#include "data/tables/config.h"

namespace data::Table {

// Why the endless row cannot be played; empty when it can.
std::string EndlessRowFault(const endlessPatternDefine& row);
// Why the constants row would divide by zero in a formation; empty when it would not.
// The content build refuses it; a table file that holds it still loads, and the
// formations count a density below 1 as 1.
std::string ConstsFault(const ConstsDefine& row);

// Removes every endless row that cannot be played and rebuilds the indexes; one
// message per removed row.
std::vector<std::string> RefuseBadRows(Config& config);

}  // namespace data::Table
