/*
 * Loads the design tables into one process-wide shared pointer that the accessor hands out. Bytes,
 * taken from the built-in resource or from the caller, are parsed, checked and cleared of
 * unplayable rows in a local object first. The shared pointer is replaced only after that, so a
 * TableError on the way leaves the earlier tables in place.
 */
#include "data/tables/config_handle.h"

#include <string>
#include <vector>

#include "data/tables/endless_row_check.h"
#include "data/tables/table_error.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace data {

namespace {
std::shared_ptr<Table::Config>& Current() {
  static std::shared_ptr<Table::Config> config;
  return config;
}
}  // namespace

const std::shared_ptr<Table::Config>& ConfigHandle::Config() { return Current(); }

bool ConfigHandle::DeserializeData() {
  const auto bytes = engine::Resources::LoadBytes("tabtoyData");
  if (!bytes) {
    engine::Debug::LogError("Built-in resource \"tabtoyData\" not found in " + engine::Resources::root());
    return false;
  }
  return DeserializeData(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

bool ConfigHandle::DeserializeData(std::span<const uint8_t> bytes) {
  try {
    std::shared_ptr<Table::Config> config = Table::ReadConfigFile(bytes);
    config->CheckRows();
    if (config->Consts.size() != 1) {
      engine::Debug::LogWarning("tabtoyData holds " + std::to_string(config->Consts.size()) +
                                " Consts rows, expected 1");
    }
    // A row the battle cannot play is refused here rather than failing in the battle.
    for (const std::string& message : Table::RefuseBadRows(*config)) engine::Debug::LogError("tabtoyData: " + message);
    // A caller that copied the earlier shared_ptr keeps those tables alive; the reference returned
    // by Config() shows the new ones.
    Current() = std::move(config);
    return true;
  } catch (const Table::TableError& e) {
    engine::Debug::LogError(std::string("tabtoyData: ") + e.what());
    return false;
  }
}

}  // namespace data
