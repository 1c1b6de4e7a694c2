#pragma once
// The loaded design tables: 28 row lists, the key indexes over 26 of them and the
// lookups every other part of the game reads the tables through.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "data/tables/battle_rows.h"
#include "data/tables/lobby_rows.h"

namespace data::Table {

class TableReader;

// The 28 tables in file order: root index, list name, row type and, for the keyed
// ones, the key field and its type.
#define VESK_TABLES(KEYED, PLAIN)                                 \
  KEYED(0, ActiveSkill, ActiveSkillDefine, ID, int32_t)           \
  KEYED(1, SkillResources, SkillResourcesDefine, ID, int32_t)     \
  KEYED(2, GeneralSkill, GeneralSkillDefine, ID, int32_t)         \
  KEYED(3, Languages, LanguagesDefine, id, std::string)           \
  KEYED(4, Level, LevelDefine, id, int32_t)                       \
  KEYED(5, LevelProps, LevelPropsDefine, id, int32_t)             \
  KEYED(6, Store, StoreDefine, id, int32_t)                       \
  KEYED(7, Talent, TalentDefine, id, int32_t)                     \
  KEYED(8, TalentInfo, TalentInfoDefine, id, int32_t)             \
  KEYED(9, Upgrade, UpgradeDefine, id, int32_t)                   \
  PLAIN(10, Consts, ConstsDefine)                                 \
  KEYED(11, Monster, MonsterDefine, id, int32_t)                  \
  KEYED(12, TextFormat, TextFormatDefine, classID, std::string)   \
  KEYED(13, endlessPattern, endlessPatternDefine, id, int32_t)    \
  KEYED(14, EndlessShop, EndlessShopDefine, id, int32_t)          \
  KEYED(15, Training, TrainingDefine, id, int32_t)                \
  KEYED(16, Knapsack, KnapsackDefine, id, int32_t)                \
  KEYED(17, Equipment, EquipmentDefine, id, int32_t)              \
  KEYED(18, EquipmentLevel, EquipmentLevelDefine, id, int32_t)    \
  KEYED(19, Entry, EntryDefine, id, int32_t)                      \
  KEYED(20, Role, RoleDefine, id, int32_t)                        \
  KEYED(21, RoleBase, RoleBaseDefine, id, int32_t)                \
  KEYED(22, RoleLevel, RoleLevelDefine, levelID, int32_t)         \
  KEYED(23, BattleTask, BattleTaskDefine, id, int32_t)            \
  KEYED(24, BattleLv, BattleLvDefine, id, int32_t)                \
  PLAIN(25, ItemDropPool, ItemDropPoolDefine)                     \
  KEYED(26, Prop, PropDefine, id, int32_t)                        \
  KEYED(27, Sound, SoundDefine, id, std::string)

// Static facts of a row type's table: its root index, list name and key field.
template <class Row>
struct TableTraits;

#define VESK_TABLE_TRAITS_KEYED(i, list, row, key, K)     \
  template <>                                             \
  struct TableTraits<row> {                               \
    static constexpr int32_t index = i;                   \
    static constexpr std::string_view name = #list;       \
    static constexpr bool keyed = true;                   \
    using Key = K;                                        \
    static constexpr auto keyMember = &row::key;          \
  };
#define VESK_TABLE_TRAITS_PLAIN(i, list, row)             \
  template <>                                             \
  struct TableTraits<row> {                               \
    static constexpr int32_t index = i;                   \
    static constexpr std::string_view name = #list;       \
    static constexpr bool keyed = false;                  \
  };
VESK_TABLES(VESK_TABLE_TRAITS_KEYED, VESK_TABLE_TRAITS_PLAIN)
#undef VESK_TABLE_TRAITS_KEYED
#undef VESK_TABLE_TRAITS_PLAIN

// The tables' error logger. Nothing attaches an output in the game, so its lines
// are discarded; tests attach one.
class Logger {
 public:
  using Output = std::function<void(std::string_view line)>;
  std::vector<Output> outputs;
  void ErrorLine(std::string_view line) const {
    for (const auto& output : outputs) output(line);
  }
};

namespace detail {
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  size_t operator()(int32_t v) const { return std::hash<int32_t>{}(v); }
};
template <class K>
using KeyArg = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, K>;
// String keys view the row's own key: rows stay put once the lists are loaded.
template <class Row>
using Index = std::unordered_map<KeyArg<typename TableTraits<Row>::Key>, const Row*, KeyHash, std::equal_to<>>;
}  // namespace detail

class Config {
 public:
  Config() = default;
  // Rows are referred to by the indexes: a copy is made with Copy::Clone.
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  Logger TableLogger;

#define VESK_TABLE_LIST_KEYED(i, list, row, key, K) std::vector<row> list;
#define VESK_TABLE_LIST_PLAIN(i, list, row) std::vector<row> list;
  VESK_TABLES(VESK_TABLE_LIST_KEYED, VESK_TABLE_LIST_PLAIN)
#undef VESK_TABLE_LIST_KEYED
#undef VESK_TABLE_LIST_PLAIN

  // The row with that key; else `def`; else nullptr after an error line to TableLogger.
// Find... answers null for a missing row without the error line (for keys that
// may rightly have no row).
#define VESK_TABLE_LOOKUP(i, list, row, key, K)                                         \
  const row* Get##list##By##key(detail::KeyArg<K> key, const row* def = nullptr) const; \
  const row* Find##list##By##key(detail::KeyArg<K> key) const;
#define VESK_TABLE_NO_LOOKUP(i, list, row)
  VESK_TABLES(VESK_TABLE_LOOKUP, VESK_TABLE_NO_LOOKUP)
#undef VESK_TABLE_LOOKUP
#undef VESK_TABLE_NO_LOOKUP

  // The one constants row (a default row, after an error line, when the file has none).
  const ConstsDefine& GetConsts() const;
  static std::string_view GetBuildID() { return "f7d19527dc49119416e12246fa71ba6c"; }
  void Clear();

  // Reads the root block (from the reader's position to its end) into the lists, then
  // builds the indexes. Throws TableError.
  static void Deserialize(Config& config, TableReader& reader);
  // Builds the key indexes from the lists; a key present twice in one table throws.
  void BuildIndexes();
  // Refuses rows whose fields contradict each other (row_checks.cpp); throws TableError.
  // The game's load runs it; the file format itself carries any row.
  void CheckRows() const;

  // Calls f(list) for each of the 28 lists, in table order.
  template <class F>
  void ForEachTable(F&& f) {
#define VESK_TABLE_VISIT_KEYED(i, list, row, key, K) f(list);
#define VESK_TABLE_VISIT_PLAIN(i, list, row) f(list);
    VESK_TABLES(VESK_TABLE_VISIT_KEYED, VESK_TABLE_VISIT_PLAIN)
  }
  template <class F>
  void ForEachTable(F&& f) const {
    VESK_TABLES(VESK_TABLE_VISIT_KEYED, VESK_TABLE_VISIT_PLAIN)
#undef VESK_TABLE_VISIT_KEYED
#undef VESK_TABLE_VISIT_PLAIN
  }

 private:
#define VESK_TABLE_INDEX(i, list, row, key, K) detail::Index<row> _##list##By##key;
#define VESK_TABLE_NO_INDEX(i, list, row)
  VESK_TABLES(VESK_TABLE_INDEX, VESK_TABLE_NO_INDEX)
#undef VESK_TABLE_INDEX
#undef VESK_TABLE_NO_INDEX
};

// Copies of rows and structures for callers that change them. Rows own their
// structures, so a copy shares nothing with the table.
struct Copy {
  template <class T>
  static T Clone(const T& origin) {
    return origin;
  }
  // New lists of the same rows; the indexes stay empty.
  static std::unique_ptr<Config> Clone(const Config& origin);
};

// Reads a whole table file: header, then the root block. Throws TableError.
std::unique_ptr<Config> ReadConfigFile(std::span<const uint8_t> bytes);
// Writes a whole table file: header, then every row of every table in table order.
std::vector<uint8_t> WriteConfigFile(const Config& config);

}  // namespace data::Table
