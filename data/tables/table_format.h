#pragma once
// The tagged table file: a header (string "TABTOY", int32 version 2) and a root block
// of (tag, value) pairs, one table row each. A tag is kind << 16 | field index. All
// numbers are little-endian.
#include <cstdint>
#include <string_view>

namespace data::Table {

enum class TagKind : int32_t {
  Int32 = 1,
  Int64 = 2,
  UInt32 = 3,
  UInt64 = 4,
  Float = 5,
  String = 6,
  Bool = 7,
  Enum = 8,
  Struct = 9,
  Table = 10,
};

inline constexpr std::string_view kFileMagic = "TABTOY";
inline constexpr int32_t kFileVersion = 2;
inline constexpr int32_t kTableCount = 28;

constexpr int32_t MakeTag(TagKind kind, int32_t index) {
  return static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) | static_cast<uint32_t>(index & 0xFFFF));
}
constexpr int32_t TagKindOf(int32_t tag) { return static_cast<int32_t>(static_cast<uint32_t>(tag) >> 16); }
constexpr int32_t TagIndexOf(int32_t tag) { return tag & 0xFFFF; }

}  // namespace data::Table
