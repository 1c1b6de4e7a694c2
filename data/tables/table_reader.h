#pragma once
// Reads values of the tagged table format from memory. Every read is checked against
// the bound of the block it belongs to; a value that would cross it stops the load
// with "Out of struct bound", so a damaged file never reads outside the buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "data/tables/table_error.h"

namespace data::Table {

class TableReader {
 public:
  explicit TableReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  size_t position() const { return pos_; }
  size_t length() const { return size_; }

  // A block ends when fewer than 4 bytes remain before its bound.
  bool AtBlockEnd(size_t bound) const { return bound - pos_ < 4; }

  int32_t ReadInt32(size_t bound) { return ReadRaw<int32_t>(bound); }
  int64_t ReadInt64(size_t bound) { return ReadRaw<int64_t>(bound); }
  uint32_t ReadUInt32(size_t bound) { return ReadRaw<uint32_t>(bound); }
  uint64_t ReadUInt64(size_t bound) { return ReadRaw<uint64_t>(bound); }
  float ReadFloat(size_t bound) { return ReadRaw<float>(bound); }
  bool ReadBool(size_t bound) {
    Require(1, bound);
    return data_[pos_++] != 0;
  }
  std::string ReadString(size_t bound);

  // Reads a nested block's byte count and answers the block's bound, which must lie
  // within the enclosing bound.
  size_t ReadBlockBound(size_t bound);

  // Steps over the value of a tag this reader does not know.
  void SkipValue(int32_t kind, size_t bound);

 private:
  void Require(size_t n, size_t bound) const {
    if (bound - pos_ < n) throw TableError("Out of struct bound");
  }
  // The file is little-endian, as is every machine this builds for.
  template <class V>
  V ReadRaw(size_t bound) {
    Require(sizeof(V), bound);
    V v;
    std::memcpy(&v, data_ + pos_, sizeof(V));
    pos_ += sizeof(V);
    return v;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace data::Table
