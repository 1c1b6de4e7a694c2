/*
 * Holds the longer read steps of TableReader: strings, nested blocks and the skipping of values.
 * Each takes the enclosing block's bound, checks it before moving pos_, and leaves pos_ at the
 * next unread byte.
 */
#include "data/tables/table_reader.h"

#include <bit>

#include "data/tables/table_format.h"

static_assert(std::endian::native == std::endian::little, "the table file is little-endian");

namespace data::Table {

std::string TableReader::ReadString(size_t bound) {
  const int32_t count = ReadInt32(bound);
  // Must come before the cast, which would turn -1 into a huge size_t.
  if (count < 0) throw TableError("Negative string length");
  Require(static_cast<size_t>(count), bound);
  std::string s(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(count));
  pos_ += static_cast<size_t>(count);
  return s;
}

size_t TableReader::ReadBlockBound(size_t bound) {
  const int32_t count = ReadInt32(bound);
  if (count < 0) throw TableError("Out of struct bound");
  Require(static_cast<size_t>(count), bound);
  return pos_ + static_cast<size_t>(count);
}

void TableReader::SkipValue(int32_t kind, size_t bound) {
  switch (static_cast<TagKind>(kind)) {
    case TagKind::Int32:
    case TagKind::UInt32:
    case TagKind::Float:
    case TagKind::Enum:
      Require(4, bound);
      pos_ += 4;
      return;
    case TagKind::Int64:
    case TagKind::UInt64:
      Require(8, bound);
      pos_ += 8;
      return;
    case TagKind::Bool:
      Require(1, bound);
      pos_ += 1;
      return;
    case TagKind::String:
    case TagKind::Struct:
    case TagKind::Table:
      // Strings and blocks share one layout, a byte count and then the content, so the bound is
      // also the end. With pos_ at 20 and a count of 5, pos_ moves to 29.
      pos_ = ReadBlockBound(bound);
      return;
  }
  throw TableError("Unknown tag kind " + std::to_string(kind));
}

}  // namespace data::Table
