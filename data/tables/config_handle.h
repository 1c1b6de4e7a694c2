#pragma once
// The game's access to the design tables: loads the built-in resource "tabtoyData"
// once at start-up (and again at each restart in place).
#include <cstdint>
#include <memory>
#include <span>

#include "data/tables/config.h"

namespace data {

class ConfigHandle {
 public:
  // The loaded tables; null until a load has succeeded.
  static const std::shared_ptr<Table::Config>& Config();

  // Loads "tabtoyData" from the built-in resources. True when the file was read
  // whole; a damaged file (bad header, a value out of its block, a duplicate key)
  // is logged as an error, answers false and leaves the tables loaded before.
  static bool DeserializeData();
  // The same from bytes already in memory.
  static bool DeserializeData(std::span<const uint8_t> bytes);
  static bool LoadConfigFromLocal() { return DeserializeData(); }
};

}  // namespace data
