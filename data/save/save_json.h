#pragma once
// The JSON form of the save records, in files and in the cloud archive. Members are
// written in declaration order (ordered_json); reading ignores order and unknown
// members, a missing member keeps the constructor's value and a present one
// replaces it whole (lists and dictionaries are not merged). Enums are integers;
// dictionary keys are decimal strings, or member names for ItemType keys. A value
// of the wrong kind throws SaveFormatError.
//
// A record lists its members once, in order, in a static Fields(self, f) that
// calls f("name", member) for each saved member.
#include <charconv>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "data/tables/config.h"

namespace data {

using SaveJson = nlohmann::ordered_json;

class SaveFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
concept SaveFields = requires(T& t) { T::Fields(t, [](const char*, auto&) {}); };

class SaveCodec {
 public:
  // Writing.
  static SaveJson Write(bool v) { return v; }
  static SaveJson Write(int32_t v) { return v; }
  static SaveJson Write(int64_t v) { return v; }
  static SaveJson Write(float v) { return v; }
  static SaveJson Write(const std::string& v) { return v; }
  template <class E>
    requires std::is_enum_v<E>
  static SaveJson Write(E v) {
    return static_cast<std::underlying_type_t<E>>(v);
  }
  template <class V>
  static SaveJson Write(const std::vector<V>& list) {
    SaveJson out = SaveJson::array();
    for (const V& v : list) out.push_back(Write(v));
    return out;
  }
  template <class V>
  static SaveJson Write(const std::optional<V>& v) {
    return v ? Write(*v) : SaveJson(nullptr);
  }
  template <class V>
  static SaveJson Write(const std::map<int32_t, V>& map) {
    SaveJson out = SaveJson::object();
    for (const auto& [k, v] : map) out[std::to_string(k)] = Write(v);
    return out;
  }
  template <class V>
  static SaveJson Write(const std::map<Table::ItemType, V>& map) {
    SaveJson out = SaveJson::object();
    for (const auto& [k, v] : map) out[ItemTypeKey(k)] = Write(v);
    return out;
  }
  template <SaveFields T>
  static SaveJson Write(const T& record) {
    SaveJson out = SaveJson::object();
    T::Fields(record, [&](const char* name, const auto& member) { out[name] = Write(member); });
    return out;
  }
  // Table rows held in records, written whole.
  static SaveJson Write(const Table::Item& v);
  static SaveJson Write(const Table::StoreDefine& v);
  static SaveJson Write(const Table::EndlessShopDefine& v);

  // Reading. A JSON null leaves a value as it is, except for an optional.
  static void Read(const SaveJson& j, bool& v);
  static void Read(const SaveJson& j, int32_t& v);
  static void Read(const SaveJson& j, int64_t& v);
  static void Read(const SaveJson& j, float& v);
  static void Read(const SaveJson& j, std::string& v);
  template <class E>
    requires std::is_enum_v<E>
  static void Read(const SaveJson& j, E& v) {
    if (j.is_null()) return;
    std::underlying_type_t<E> raw{};
    Read(j, raw);
    v = static_cast<E>(raw);
  }
  template <class V>
  static void Read(const SaveJson& j, std::vector<V>& list) {
    if (j.is_null()) return;
    if (!j.is_array()) throw SaveFormatError("expected a list");
    std::vector<V> out;
    out.reserve(j.size());
    for (const SaveJson& e : j) {
      V v{};
      Read(e, v);
      out.push_back(std::move(v));
    }
    list = std::move(out);
  }
  template <class V>
  static void Read(const SaveJson& j, std::optional<V>& v) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    V fresh{};
    Read(j, fresh);
    v = std::move(fresh);
  }
  template <class V>
  static void Read(const SaveJson& j, std::map<int32_t, V>& map) {
    if (j.is_null()) return;
    if (!j.is_object()) throw SaveFormatError("expected a dictionary");
    std::map<int32_t, V> out;
    for (const auto& [k, e] : j.items()) Read(e, out[IntKey(k)]);
    map = std::move(out);
  }
  template <class V>
  static void Read(const SaveJson& j, std::map<Table::ItemType, V>& map) {
    if (j.is_null()) return;
    if (!j.is_object()) throw SaveFormatError("expected a dictionary");
    std::map<Table::ItemType, V> out;
    for (const auto& [k, e] : j.items()) Read(e, out[ItemTypeFromKey(k)]);
    map = std::move(out);
  }
  template <SaveFields T>
  static void Read(const SaveJson& j, T& record) {
    if (j.is_null()) return;
    if (!j.is_object()) throw SaveFormatError("expected an object");
    T fresh{};
    T::Fields(fresh, [&](const char* name, auto& member) {
      auto it = j.find(name);
      if (it != j.end()) Read(*it, member);
    });
    record = std::move(fresh);
  }
  static void Read(const SaveJson& j, Table::Item& v);
  static void Read(const SaveJson& j, Table::StoreDefine& v);
  static void Read(const SaveJson& j, Table::EndlessShopDefine& v);

  static std::string ItemTypeKey(Table::ItemType type);
  static Table::ItemType ItemTypeFromKey(const std::string& key);
  static int32_t IntKey(const std::string& key);
};

// nlohmann's entry points, so FileHelper can serialise any record.
template <SaveFields T>
void to_json(SaveJson& j, const T& record) {
  j = SaveCodec::Write(record);
}
template <SaveFields T>
void from_json(const SaveJson& j, T& record) {
  SaveCodec::Read(j, record);
}

}  // namespace data
