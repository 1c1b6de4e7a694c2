/*
 * Converts table rows and plain values to and from the save's JSON. Each row type has a single
 * field list that WriteRow and ReadRow both walk, so the two directions use the same names, and
 * each member goes back through SaveCodec. On reading, null keeps the value already there, while a
 * wrong kind, an integer out of range or a bad key throws SaveFormatError.
 */
#include "data/save/save_json.h"

#include <limits>

namespace data {
namespace {

// The auto& parameter takes a const row when writing and a mutable one when reading.
template <class F>
void ItemFields(auto& v, F&& f) {
  f("type", v.type);
  f("id", v.id);
  f("num", v.num);
}
template <class F>
void StoreFields(auto& v, F&& f) {
  f("id", v.id);
  f("type", v.type);
  f("item", v.item);
  f("price", v.price);
  f("originalPrice", v.originalPrice);
  f("discount", v.discount);
  f("icon", v.icon);
  // The text is the saved key; a value stored under another spelling would not be found, and the
  // member would keep its default.
  f("txet", v.txet);
  f("weights", v.weights);
}
template <class F>
void EndlessShopFields(auto& v, F&& f) {
  f("id", v.id);
  f("type", v.type);
  f("item", v.item);
  f("price", v.price);
  f("weights", v.weights);
}

template <class Row, class Visit>
SaveJson WriteRow(const Row& row, Visit visit) {
  SaveJson out = SaveJson::object();
  visit(row, [&](const char* name, const auto& member) { out[name] = SaveCodec::Write(member); });
  return out;
}

template <class Row, class Visit>
void ReadRow(const SaveJson& j, Row& row, Visit visit) {
  if (j.is_null()) return;
  if (!j.is_object()) throw SaveFormatError("expected an object");
  // Reading into a fresh row leaves the caller's row untouched if a member throws halfway, and
  // gives names that are absent their defaults, not old values.
  Row fresh{};
  visit(fresh, [&](const char* name, auto& member) {
    auto it = j.find(name);
    if (it != j.end()) SaveCodec::Read(*it, member);
  });
  row = std::move(fresh);
}

template <class I>
I ReadInteger(const SaveJson& j) {
  if (!j.is_number_integer()) throw SaveFormatError("expected an integer");
  // Unsigned values are tested as uint64_t, since one above the int64_t range would turn negative
  // in the signed path. For int32_t, 3000000000 exceeds 2147483647 and throws.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<I>::max())) {
      throw SaveFormatError("integer out of range");
    }
    return static_cast<I>(j.get<uint64_t>());
  }
  const int64_t v = j.get<int64_t>();
  if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) {
    throw SaveFormatError("integer out of range");
  }
  return static_cast<I>(v);
}

}  // namespace

SaveJson SaveCodec::Write(const Table::Item& v) {
  return WriteRow(v, [](const auto& r, auto&& f) { ItemFields(r, f); });
}
SaveJson SaveCodec::Write(const Table::StoreDefine& v) {
  return WriteRow(v, [](const auto& r, auto&& f) { StoreFields(r, f); });
}
SaveJson SaveCodec::Write(const Table::EndlessShopDefine& v) {
  return WriteRow(v, [](const auto& r, auto&& f) { EndlessShopFields(r, f); });
}

void SaveCodec::Read(const SaveJson& j, Table::Item& v) {
  ReadRow(j, v, [](auto& r, auto&& f) { ItemFields(r, f); });
}
void SaveCodec::Read(const SaveJson& j, Table::StoreDefine& v) {
  ReadRow(j, v, [](auto& r, auto&& f) { StoreFields(r, f); });
}
void SaveCodec::Read(const SaveJson& j, Table::EndlessShopDefine& v) {
  ReadRow(j, v, [](auto& r, auto&& f) { EndlessShopFields(r, f); });
}

void SaveCodec::Read(const SaveJson& j, bool& v) {
  if (j.is_null()) return;
  if (!j.is_boolean()) throw SaveFormatError("expected true or false");
  v = j.get<bool>();
}
void SaveCodec::Read(const SaveJson& j, int32_t& v) {
  if (!j.is_null()) v = ReadInteger<int32_t>(j);
}
void SaveCodec::Read(const SaveJson& j, int64_t& v) {
  if (!j.is_null()) v = ReadInteger<int64_t>(j);
}
void SaveCodec::Read(const SaveJson& j, float& v) {
  if (j.is_null()) return;
  // Whole numbers pass as well, so 1 reads as 1.0.
  if (!j.is_number()) throw SaveFormatError("expected a number");
  v = j.get<float>();
}
void SaveCodec::Read(const SaveJson& j, std::string& v) {
  if (j.is_null()) return;
  if (!j.is_string()) throw SaveFormatError("expected a text");
  v = j.get<std::string>();
}

std::string SaveCodec::ItemTypeKey(Table::ItemType type) {
  std::string_view name = Table::EnumName(type);
  if (!name.empty()) return std::string(name);
  // A value without a name is written as its number, say "99", which ItemTypeFromKey reads back
  // through IntKey.
  return std::to_string(static_cast<int32_t>(type));
}

Table::ItemType SaveCodec::ItemTypeFromKey(const std::string& key) {
  if (auto member = Table::EnumFromName<Table::ItemType>(key)) return *member;
  return static_cast<Table::ItemType>(IntKey(key));
}

int32_t SaveCodec::IntKey(const std::string& key) {
  int32_t v = 0;
  const char* end = key.data() + key.size();
  auto [ptr, ec] = std::from_chars(key.data(), end, v);
  // The whole key must be used up: "12a" parses as 12 but stops before the end, so it is refused.
  if (ec != std::errc() || ptr != end || key.empty()) throw SaveFormatError("bad dictionary key \"" + key + "\"");
  return v;
}

}  // namespace data
