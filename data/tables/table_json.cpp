/*
 * Loads a Config from a folder of JSON files. ReadTableSources sorts the files, maps each name to
 * a table and passes the parsed rows to ReadTableJson, which visits the lists of the Config until
 * the matching one has taken them. Indexes are built after the last file, then the row checks run,
 * and the first fault ends the load with a TableError.
 */
#include "data/tables/table_json.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "data/tables/endless_row_check.h"
#include "data/tables/schema.h"

namespace data::Table {

const std::vector<std::string_view>& TableNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    // An empty Config is enough, because only the element type of each list is used, not its rows.
    Config probe;
    probe.ForEachTable([&](const auto& list) {
      using Row = typename std::decay_t<decltype(list)>::value_type;
      v.push_back(TableTraits<Row>::name);
    });
    return v;
  }();
  return names;
}

void ReadTableJson(Config& config, std::string_view table, const nlohmann::json& rows) {
  bool found = false;
  config.ForEachTable([&](auto& list) {
    using Row = typename std::decay_t<decltype(list)>::value_type;
    // This return leaves the lambda for one list only; ForEachTable goes on to the next.
    if (TableTraits<Row>::name != table) return;
    found = true;
    if (!rows.is_array()) throw TableError(std::string(table) + ": expected a list of rows");
    for (size_t k = 0; k < rows.size(); ++k) {
      Row row;
      try {
        RecordFromJson(row, rows[k]);
      } catch (const TableError& e) {
        throw TableError(std::string(table) + " row " + std::to_string(k) + ": " + e.what());
      }
      // Rows are appended one by one, so when row 3 throws, rows 0 to 2 are already in the config.
      list.push_back(std::move(row));
    }
  });
  if (!found) throw TableError("no table named \"" + std::string(table) + "\"");
}

std::unique_ptr<Config> ReadTableSources(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    throw TableError("table sources folder not found: " + folder.string());
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting fixes the row order across fragments and which fault
  // is reported first.
  std::sort(files.begin(), files.end());
  const auto& names = TableNames();
  auto config = std::make_unique<Config>();
  for (const auto& file : files) {
    // "Languages.json" and its fragments "Languages.<part>.json" all feed one table.
    std::string table = file.filename().string();
    // Cuts at the first dot, so "Languages.menu.json" gives "Languages".
    table = table.substr(0, table.find('.'));
    if (std::find(names.begin(), names.end(), table) == names.end()) {
      throw TableError(file.filename().string() + ": no table named \"" + table + "\"");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TableError(file.string() + ": cannot be read");
    nlohmann::json rows;
    try {
      rows = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
      throw TableError(file.filename().string() + ": " + e.what());
    }
    ReadTableJson(*config, table, rows);
  }
  // Guarantees that Consts.front() below has a row to return.
  if (config->Consts.size() != 1) {
    throw TableError("Consts must hold exactly one row, found " + std::to_string(config->Consts.size()));
  }
  config->BuildIndexes();
  // The content build stops at a row the game would refuse.
  std::vector<std::string> faults = RefuseBadRows(*config);
  if (!faults.empty()) throw TableError(faults.front());
  if (std::string fault = ConstsFault(config->Consts.front()); !fault.empty()) throw TableError("Consts: " + fault);
  config->CheckRows();
  return config;
}

}  // namespace data::Table
