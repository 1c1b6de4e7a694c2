#pragma once
// Design tables from their content sources: one JSON array of row objects per table,
// fields by name. Enums are given by member name (or value); absent fields keep
// their defaults; an unknown field, a wrong type or a value out of range is an error.
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/tables/config.h"

namespace data::Table {

// The 28 list names in table order ("ActiveSkill" ... "Sound").
const std::vector<std::string_view>& TableNames();

// Appends the rows of the table `table` (a list name). Throws TableError naming the
// row and field at fault.
void ReadTableJson(Config& config, std::string_view table, const nlohmann::json& rows);

// Reads every "<table>.json" of a folder (a missing file is an empty table) and checks
// what the game relies on: no file that names no table, exactly one Consts row, no
// key twice in one table. Throws TableError.
std::unique_ptr<Config> ReadTableSources(const std::filesystem::path& folder);

}  // namespace data::Table
