/*
 * Turns table file bytes into row lists and back, and answers key lookups over the loaded rows.
 * Reading checks the header, counts the rows, fills the lists and only then builds the indexes,
 * which point into those lists. Adding, removing or moving rows afterwards therefore calls for
 * BuildIndexes again before the next lookup. The per-table code is expanded from VESK_TABLES, so a
 * table listed there gets its lookups, clearing, reading and copying together.
 */
#include "data/tables/config.h"

#include <array>
#include <string>

#include "data/tables/schema.h"

namespace data::Table {

namespace {

std::string KeyText(int32_t key) { return std::to_string(key); }
std::string KeyText(std::string_view key) { return std::string(key); }

// What a lookup answers for a key with no row: `def`, else null after an error line.
template <class Row>
const Row* Missing(detail::KeyArg<typename TableTraits<Row>::Key> key, const Row* def, const Logger& logger,
                   std::string_view lookupName, std::string_view keyName) {
  if (def != nullptr) return def;
  // Skips composing the message when no output would receive it.
  if (!logger.outputs.empty()) {
    logger.ErrorLine(std::string(lookupName) + " failed, " + std::string(keyName) + ": " + KeyText(key));
  }
  return nullptr;
}

// Maps each row's key to its address in `rows`. It clears first, so it can run again after the
// list has changed.
template <class Row>
void BuildIndex(detail::Index<Row>& index, const std::vector<Row>& rows) {
  using Traits = TableTraits<Row>;
  index.clear();
  index.reserve(rows.size());
  for (const Row& row : rows) {
    // Must stay a reference: a string key is stored as a view, which would dangle if it viewed a
    // local copy.
    const auto& key = row.*Traits::keyMember;
    // emplace leaves an existing key alone and reports false, so the second row with a key is the
    // one that throws.
    if (!index.emplace(key, &row).second) {
      throw TableError("Duplicate key " + KeyText(key) + " in table " + std::string(Traits::name));
    }
  }
}

template <class Row>
void ReadRow(std::vector<Row>& list, TableReader& reader, size_t fileEnd) {
  // Taken before the row is added, so a failure here leaves the list unchanged.
  const size_t bound = reader.ReadBlockBound(fileEnd);
  Row& row = list.emplace_back();
  ReadRecord(row, reader, bound);
}

}  // namespace

// Get is Find plus the fallback in Missing. With an output attached and no default,
// GetLevelByid(7) on a missing row logs "GetLevelByid failed, id: 7".
#define VESK_TABLE_LOOKUP(i, list, row, key, K)                                                \
  const row* Config::Get##list##By##key(detail::KeyArg<K> key, const row* def) const {         \
    if (const row* found = Find##list##By##key(key)) return found;                             \
    return Missing<row>(key, def, TableLogger, "Get" #list "By" #key, #key);                   \
  }                                                                                            \
  const row* Config::Find##list##By##key(detail::KeyArg<K> key) const {                        \
    auto it = _##list##By##key.find(key);                                                      \
    return it == _##list##By##key.end() ? nullptr : it->second;                               \
  }
#define VESK_TABLE_NO_LOOKUP(i, list, row)
VESK_TABLES(VESK_TABLE_LOOKUP, VESK_TABLE_NO_LOOKUP)
#undef VESK_TABLE_LOOKUP
#undef VESK_TABLE_NO_LOOKUP

const ConstsDefine& Config::GetConsts() const {
  if (!Consts.empty()) return Consts.front();
  TableLogger.ErrorLine("GetConsts failed: the table file has no Consts row");
  // Static, so the returned reference outlives the call.
  static const ConstsDefine empty;
  return empty;
}

// Lists and indexes are emptied together, as the indexes would otherwise keep pointers to
// destroyed rows. TableLogger keeps its outputs.
void Config::Clear() {
  ForEachTable([](auto& list) { list.clear(); });
#define VESK_TABLE_CLEAR(i, list, row, key, K) _##list##By##key.clear();
#define VESK_TABLE_NO_CLEAR(i, list, row)
  VESK_TABLES(VESK_TABLE_CLEAR, VESK_TABLE_NO_CLEAR)
#undef VESK_TABLE_CLEAR
#undef VESK_TABLE_NO_CLEAR
}

void Config::BuildIndexes() {
#define VESK_TABLE_BUILD(i, list, row, key, K) BuildIndex(_##list##By##key, list);
#define VESK_TABLE_NO_BUILD(i, list, row)
  VESK_TABLES(VESK_TABLE_BUILD, VESK_TABLE_NO_BUILD)
#undef VESK_TABLE_BUILD
#undef VESK_TABLE_NO_BUILD
}

// Counts the rows of each table ahead, so the lists are allocated once.
namespace {
// Takes the reader by value: the counting pass moves only the copy, and the caller still starts at
// the first row.
void ReserveRows(Config& config, TableReader reader) {
  std::array<size_t, kTableCount> rows{};
  const size_t end = reader.length();
  while (!reader.AtBlockEnd(end)) {
    const int32_t tag = reader.ReadInt32(end);
    const int32_t index = TagIndexOf(tag);
    // The bound check keeps an unknown table's index from writing past the array.
    if (TagKindOf(tag) == static_cast<int32_t>(TagKind::Table) && index < kTableCount) ++rows[static_cast<size_t>(index)];
    reader.SkipValue(TagKindOf(tag), end);
  }
  config.ForEachTable([&](auto& list) {
    using Row = typename std::decay_t<decltype(list)>::value_type;
    // Adds the present size because Deserialize appends to whatever rows the lists already hold.
    list.reserve(list.size() + rows[TableTraits<Row>::index]);
  });
}

}  // namespace

void Config::Deserialize(Config& config, TableReader& reader) {
  const size_t end = reader.length();
  ReserveRows(config, reader);
  while (!reader.AtBlockEnd(end)) {
    const int32_t tag = reader.ReadInt32(end);
    if (TagKindOf(tag) != static_cast<int32_t>(TagKind::Table)) {
      reader.SkipValue(TagKindOf(tag), end);
      continue;
    }
    switch (TagIndexOf(tag)) {
#define VESK_TABLE_READ_KEYED(i, list, row, key, K) \
  case i:                                           \
    ReadRow(config.list, reader, end);              \
    break;
// The key arguments may be empty because the keyed body never uses them.
#define VESK_TABLE_READ_PLAIN(i, list, row) VESK_TABLE_READ_KEYED(i, list, row, , )
      VESK_TABLES(VESK_TABLE_READ_KEYED, VESK_TABLE_READ_PLAIN)
#undef VESK_TABLE_READ_KEYED
#undef VESK_TABLE_READ_PLAIN
      default:
        // A table index with no case is skipped, so a file with extra tables still loads.
        reader.SkipValue(TagKindOf(tag), end);
        break;
    }
  }
  // Waits for the last row, since a growing vector may move its rows and leave pointers stale.
  config.BuildIndexes();
}

// The origin's indexes point at its own rows, so they are not copied. Until BuildIndexes runs on
// the copy, its Find lookups answer null. Logger outputs are not carried over either.
std::unique_ptr<Config> Copy::Clone(const Config& origin) {
  auto copy = std::make_unique<Config>();
#define VESK_TABLE_COPY_KEYED(i, list, row, key, K) copy->list = origin.list;
#define VESK_TABLE_COPY_PLAIN(i, list, row) copy->list = origin.list;
  VESK_TABLES(VESK_TABLE_COPY_KEYED, VESK_TABLE_COPY_PLAIN)
#undef VESK_TABLE_COPY_KEYED
#undef VESK_TABLE_COPY_PLAIN
  return copy;
}

std::unique_ptr<Config> ReadConfigFile(std::span<const uint8_t> bytes) {
  TableReader reader(bytes);
  const std::string magic = reader.ReadString(bytes.size());
  if (magic != kFileMagic) throw TableError("Not a table file: the header is not \"TABTOY\"");
  const int32_t version = reader.ReadInt32(bytes.size());
  if (version != kFileVersion) {
    throw TableError("Unsupported table file version " + std::to_string(version) + " (expected " +
                     std::to_string(kFileVersion) + ")");
  }
  // If reading throws, the partly filled Config is destroyed here and the caller gets none.
  auto config = std::make_unique<Config>();
  Config::Deserialize(*config, reader);
  return config;
}

std::vector<uint8_t> WriteConfigFile(const Config& config) {
  TableWriter writer;
  writer.WriteHeader();
  config.ForEachTable([&](const auto& list) {
    using Row = typename std::decay_t<decltype(list)>::value_type;
    // Keeps list order, so reading the file back gives the rows in the same sequence. An empty
    // table writes nothing.
    for (const Row& row : list) {
      writer.WriteTag(TagKind::Table, TableTraits<Row>::index);
      // EndBlock needs this position, so the pair must enclose exactly one record.
      const size_t at = writer.BeginBlock();
      WriteRecord(row, writer);
      writer.EndBlock(at);
    }
  });
  return writer.Take();
}

}  // namespace data::Table
