/*
 * Builds a table file in memory by appending to one byte vector. Nested blocks are opened with
 * BeginBlock, filled by the other writers and closed with EndBlock, which needs the offset that
 * BeginBlock returned; Take then moves the result out.
 */
#pragma once
// Writes values of the tagged table format (see table_format.h).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "data/tables/table_format.h"

namespace data::Table {

class TableWriter {
 public:
  void WriteHeader(std::string_view magic = kFileMagic, int32_t version = kFileVersion) {
    WriteString(magic);
    WriteInt32(version);
  }
  void WriteTag(TagKind kind, int32_t index) { WriteInt32(MakeTag(kind, index)); }
  void WriteInt32(int32_t v) { WriteRaw(v); }
  void WriteInt64(int64_t v) { WriteRaw(v); }
  void WriteFloat(float v) { WriteRaw(v); }
  void WriteBool(bool v) { bytes_.push_back(v ? 1 : 0); }
  void WriteString(std::string_view s) {
    WriteInt32(static_cast<int32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  // A nested block: its byte count is patched in by EndBlock.
  size_t BeginBlock() {
    const size_t at = bytes_.size();
    WriteInt32(0);
    // An offset, not a pointer, because later writes may reallocate the vector.
    return at;
  }
  void EndBlock(size_t at) {
    // The count leaves out its own 4 bytes: a block begun at 10 with the buffer now at 20 bytes
    // holds 20 - 10 - 4 = 6.
    const auto count = static_cast<int32_t>(bytes_.size() - at - 4);
    std::memcpy(bytes_.data() + at, &count, 4);
  }
  void WriteBytes(std::string_view raw) { bytes_.insert(bytes_.end(), raw.begin(), raw.end()); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  template <class V>
  void WriteRaw(V v) {
    const size_t at = bytes_.size();
    bytes_.resize(at + sizeof(V));
    std::memcpy(bytes_.data() + at, &v, sizeof(V));
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace data::Table
