#pragma once
// Small helpers that craft table files byte by byte.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/tables/config.h"
#include "data/tables/schema.h"
#include "data/tables/table_writer.h"

namespace data::Table::testing {

// A file with the header and the rows that `body` writes.
inline std::vector<uint8_t> FileWith(const std::function<void(TableWriter&)>& body) {
  TableWriter w;
  w.WriteHeader();
  body(w);
  return w.Take();
}

// One row of table `table` whose block `block` writes.
inline void Row(TableWriter& w, int32_t table, const std::function<void(TableWriter&)>& block) {
  w.WriteTag(TagKind::Table, table);
  const size_t at = w.BeginBlock();
  block(w);
  w.EndBlock(at);
}

template <class R>
void WriteRow(TableWriter& w, const R& row) {
  Row(w, TableTraits<R>::index, [&](TableWriter& b) { WriteRecord(row, b); });
}

// The load error's text, or "" when the file loads.
inline std::string LoadError(const std::vector<uint8_t>& bytes) {
  try {
    ReadConfigFile(bytes);
    return "";
  } catch (const TableError& e) {
    return e.what();
  }
}

}  // namespace data::Table::testing
