// The design-table file reader on any bytes: a damaged file is refused with a table
// error and nothing else; a file that reads is written back to a form that reads to
// the same bytes again.
#include <span>

#include "data/tables/config.h"
#include "data/tables/config_handle.h"
#include "data/tables/table_error.h"
#include "fuzz/fuzz_target.h"

VESK_FUZZ_TARGET(table_file) {
  vesk_fuzz::QuietLog();
  const std::span<const uint8_t> bytes(data, size);
  data::ConfigHandle::DeserializeData(bytes);
  std::unique_ptr<data::Table::Config> config;
  try {
    config = data::Table::ReadConfigFile(bytes);
  } catch (const data::Table::TableError&) {
    return 0;
  }
  const std::vector<uint8_t> written = data::Table::WriteConfigFile(*config);
  std::unique_ptr<data::Table::Config> again;
  try {
    again = data::Table::ReadConfigFile(written);
  } catch (const data::Table::TableError& e) {
    vesk_fuzz::Fail(std::string("a written table file does not read back: ") + e.what());
  }
  vesk_fuzz::Check(data::Table::WriteConfigFile(*again) == written, "a written table file reads back different");
  return 0;
}
