/*
 * Describes rows as data, so that one set of generic functions can read, write and import every
 * row and structure type. MakeField turns a pointer to member into a FieldInfo whose functions
 * call the Codec of the member's type, and SchemaOf supplies the resulting list. ReadRecord picks
 * a descriptor by the index in each tag, WriteRecord walks them in order, and RecordFromJson finds
 * them by name. Structure codecs call back into these three, so nested records are handled by
 * recursion.
 */
#pragma once
// Field descriptors of every row and structure type: for each field its name, tag
// kind, whether it is a list, and how to read it from the table file, write it and
// take it from a content source. The descriptor lists are in schemas.cpp, in
// declaration order, so a field's position is its tag's field index.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/config.h"
#include "data/tables/table_format.h"
#include "data/tables/table_reader.h"
#include "data/tables/table_writer.h"

namespace data::Table {

template <class T>
struct FieldInfo {
  // A view, so the text passed to MakeField must outlive the schema; a string literal does.
  std::string_view name;
  TagKind kind;           // of one element, for a list
  bool list;
  std::string_view structName;  // for structure fields
  size_t offset;                // of the member inside T
  // Plain function pointers suffice because the lambdas in MakeField capture nothing: the member
  // is a template argument.
  void (*read)(T& row, TableReader& reader, size_t bound);  // one value: set or append
  void (*write)(const T& row, TableWriter& writer, int32_t index);  // every value
  void (*fromJson)(T& row, const nlohmann::json& value);   // throws TableError
};

template <class T>
struct RecordSchema {
  std::string_view name;
  std::vector<FieldInfo<T>> fields;
  // Returns a pointer into `fields`, which stays valid only while that vector is not changed.
  const FieldInfo<T>* Find(std::string_view fieldName) const {
    for (const auto& f : fields) {
      if (f.name == fieldName) return &f;
    }
    return nullptr;
  }
};

template <class T>
const RecordSchema<T>& SchemaOf();

// The one list of structure types. It is expanded twice, for the schema declarations and for the
// codecs, so a structure added here gets both, but its SchemaOf still needs a definition.
#define VESK_TABLE_STRUCTURES(X) X(Item) X(EntryAttribute) X(BattleTaskCondition)
#define VESK_DECLARE_SCHEMA(T) \
  template <>                  \
  const RecordSchema<T>& SchemaOf<T>();
// The table list passes different arguments for keyed and plain tables; both forms need only the
// row type here.
#define VESK_DECLARE_TABLE_SCHEMA_KEYED(i, list, row, key, K) VESK_DECLARE_SCHEMA(row)
#define VESK_DECLARE_TABLE_SCHEMA_PLAIN(i, list, row) VESK_DECLARE_SCHEMA(row)
// Explicit specialisations must be declared before anything uses them, so this expansion stays
// above the templates that call SchemaOf.
VESK_TABLE_STRUCTURES(VESK_DECLARE_SCHEMA)
VESK_TABLES(VESK_DECLARE_TABLE_SCHEMA_KEYED, VESK_DECLARE_TABLE_SCHEMA_PLAIN)
#undef VESK_DECLARE_TABLE_SCHEMA_KEYED
#undef VESK_DECLARE_TABLE_SCHEMA_PLAIN
#undef VESK_DECLARE_SCHEMA

template <class T>
void ReadRecord(T& row, TableReader& reader, size_t bound);
// Declared early because StructCodec calls these functions and they in turn reach the codecs
// through the descriptors.
template <class T>
void WriteRecord(const T& row, TableWriter& writer);
template <class T>
void RecordFromJson(T& row, const nlohmann::json& value);

// How one value of each member type is read, written and taken from JSON.
template <class V>
struct Codec;

template <>
struct Codec<int32_t> {
  static constexpr TagKind kind = TagKind::Int32;
  static int32_t Read(TableReader& r, size_t bound) { return r.ReadInt32(bound); }
  static void Write(TableWriter& w, int32_t v) { w.WriteInt32(v); }
  static int32_t FromJson(const nlohmann::json& j) {
    // A JSON number written as 1.0 is a floating-point value and is refused here.
    if (!j.is_number_integer()) throw TableError("expected an integer");
    // The signed and unsigned forms are tested apart, since a huge unsigned value read as int64_t
    // would turn negative. For example, 3000000000 fails the first comparison with 2147483647, and
    // -3000000000 fails the lower limit.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()}
                               : (j.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                  j.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
      throw TableError("integer out of the 32-bit range");
    }
    return static_cast<int32_t>(j.get<int64_t>());
  }
};

template <>
struct Codec<int64_t> {
  static constexpr TagKind kind = TagKind::Int64;
  static int64_t Read(TableReader& r, size_t bound) { return r.ReadInt64(bound); }
  static void Write(TableWriter& w, int64_t v) { w.WriteInt64(v); }
  static int64_t FromJson(const nlohmann::json& j) {
    if (!j.is_number_integer()) throw TableError("expected an integer");
    // Only the unsigned form can exceed the range: 9223372036854775808 is one above the largest
    // int64_t.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t{std::numeric_limits<int64_t>::max()}) {
      throw TableError("integer out of the 64-bit range");
    }
    return j.get<int64_t>();
  }
};

template <>
struct Codec<float> {
  static constexpr TagKind kind = TagKind::Float;
  static float Read(TableReader& r, size_t bound) { return r.ReadFloat(bound); }
  static void Write(TableWriter& w, float v) { w.WriteFloat(v); }
  static float FromJson(const nlohmann::json& j) {
    // Integers pass too, so a source may write 3 for 3.0.
    if (!j.is_number()) throw TableError("expected a number");
    return j.get<float>();
  }
};

template <>
struct Codec<std::string> {
  static constexpr TagKind kind = TagKind::String;
  static std::string Read(TableReader& r, size_t bound) { return r.ReadString(bound); }
  static void Write(TableWriter& w, const std::string& v) { w.WriteString(v); }
  static std::string FromJson(const nlohmann::json& j) {
    if (!j.is_string()) throw TableError("expected a string");
    return j.get<std::string>();
  }
};

template <>
struct Codec<bool> {
  static constexpr TagKind kind = TagKind::Bool;
  static bool Read(TableReader& r, size_t bound) { return r.ReadBool(bound); }
  static void Write(TableWriter& w, bool v) { w.WriteBool(v); }
  static bool FromJson(const nlohmann::json& j) {
    if (!j.is_boolean()) throw TableError("expected true or false");
    return j.get<bool>();
  }
};

// Enums: by member name or by value in the sources; the value must be a member.
template <class E>
  requires std::is_enum_v<E>
struct Codec<E> {
  static constexpr TagKind kind = TagKind::Enum;
  static E Read(TableReader& r, size_t bound) { return static_cast<E>(r.ReadInt32(bound)); }
  static void Write(TableWriter& w, E v) { w.WriteInt32(static_cast<int32_t>(v)); }
  static E FromJson(const nlohmann::json& j) {
    if (j.is_string()) {
      const auto name = j.get<std::string>();
      if (auto member = EnumFromName<E>(name)) return *member;
      throw TableError("no member named \"" + name + "\"");
    }
    // The number must first fit 32 bits, then name a member: for Quality, 5 gives Gold and 6 is
    // refused.
    const auto value = static_cast<E>(Codec<int32_t>::FromJson(j));
    if (EnumName(value).empty()) throw TableError("no member with the value " + j.dump());
    return value;
  }
};

template <class S>
struct StructCodec {
  static constexpr TagKind kind = TagKind::Struct;
  static S Read(TableReader& r, size_t bound) {
    // The nested record is read against its own block's bound, not the parent's, so its field loop
    // stops where the structure ends.
    const size_t child = r.ReadBlockBound(bound);
    S s;
    ReadRecord(s, r, child);
    return s;
  }
  static void Write(TableWriter& w, const S& v) {
    // The value from BeginBlock must be handed to EndBlock after the fields are written, which
    // lets blocks nest.
    const size_t at = w.BeginBlock();
    WriteRecord(v, w);
    w.EndBlock(at);
  }
  static S FromJson(const nlohmann::json& j) {
    S s;
    RecordFromJson(s, j);
    return s;
  }
};
#define VESK_STRUCT_CODEC(T) \
  template <>                \
  struct Codec<T> : StructCodec<T> {};
VESK_TABLE_STRUCTURES(VESK_STRUCT_CODEC)
#undef VESK_STRUCT_CODEC

template <class M>
struct MemberOf;
template <class T, class V>
struct MemberOf<V T::*> {
  using Owner = T;
  using Value = V;
};
template <class V>
struct ListOf {
  static constexpr bool value = false;
  using Element = V;
};
// Strips the vector, so a list field uses the codec of its element; the general template above
// leaves other types as they are.
template <class E>
struct ListOf<std::vector<E>> {
  static constexpr bool value = true;
  using Element = E;
};

// The descriptor of one member.
template <auto Member>
FieldInfo<typename MemberOf<decltype(Member)>::Owner> MakeField(std::string_view name) {
  using T = typename MemberOf<decltype(Member)>::Owner;
  using V = typename MemberOf<decltype(Member)>::Value;
  using E = typename ListOf<V>::Element;
  using C = Codec<E>;
  FieldInfo<T> f{};
  f.name = name;
  f.kind = C::kind;
  f.list = ListOf<V>::value;
  // Must be `if constexpr`: SchemaOf is not available for element types such as int32_t or an
  // enum.
  if constexpr (C::kind == TagKind::Struct) f.structName = SchemaOf<E>().name;
  {
    // offsetof cannot take a pointer to member, so the distance is measured on a real object. T
    // must therefore be default-constructible.
    const T probe{};
    f.offset = static_cast<size_t>(reinterpret_cast<const char*>(&(probe.*Member)) -
                                   reinterpret_cast<const char*>(&probe));
  }
  if constexpr (ListOf<V>::value) {
    // Called once per tag, so a list of three arrives as three tags with the same index, in order.
    f.read = [](T& row, TableReader& r, size_t bound) { (row.*Member).push_back(C::Read(r, bound)); };
    f.write = [](const T& row, TableWriter& w, int32_t index) {
      // An empty list writes no tag at all and reads back as the default empty vector.
      for (const auto& v : row.*Member) {
        w.WriteTag(C::kind, index);
        C::Write(w, v);
      }
    };
    f.fromJson = [](T& row, const nlohmann::json& j) {
      if (!j.is_array()) throw TableError("expected a list");
      auto& list = row.*Member;
      // A list from JSON replaces the current content, while the table reader above appends to it.
      list.clear();
      list.reserve(j.size());
      for (size_t k = 0; k < j.size(); ++k) {
        try {
          list.push_back(C::FromJson(j[k]));
        } catch (const TableError& e) {
          // Each level adds its place to the message. A number as the third entry of an `item`
          // list yields: field "item": element 2: expected an object.
          throw TableError("element " + std::to_string(k) + ": " + e.what());
        }
      }
    };
  } else {
    // If a tag for the same single field comes twice, the later value wins.
    f.read = [](T& row, TableReader& r, size_t bound) { row.*Member = C::Read(r, bound); };
    f.write = [](const T& row, TableWriter& w, int32_t index) {
      w.WriteTag(C::kind, index);
      C::Write(w, row.*Member);
    };
    f.fromJson = [](T& row, const nlohmann::json& j) { row.*Member = C::FromJson(j); };
  }
  return f;
}

template <class T>
void ReadRecord(T& row, TableReader& reader, size_t bound) {
  const auto& fields = SchemaOf<T>().fields;
  while (!reader.AtBlockEnd(bound)) {
    const int32_t tag = reader.ReadInt32(bound);
    const auto index = static_cast<size_t>(TagIndexOf(tag));
    const int32_t kind = TagKindOf(tag);
    // Both index and kind must match. A field this schema lacks, or one stored with another kind,
    // is skipped by its stored kind, so the row keeps its default there and reading goes on at the
    // next tag.
    if (index < fields.size() && static_cast<int32_t>(fields[index].kind) == kind) {
      fields[index].read(row, reader, bound);
    } else {
      reader.SkipValue(kind, bound);
    }
  }
}

// Every non-list field is written, defaults included (a Sound volume of 0 differs
// from the default 1); a list writes one tag per element.
template <class T>
void WriteRecord(const T& row, TableWriter& writer) {
  const auto& fields = SchemaOf<T>().fields;
  // The position in `fields` is the index that ReadRecord looks up later, so reordering
  // descriptors would make existing files assign values to the wrong fields or skip them.
  for (size_t i = 0; i < fields.size(); ++i) fields[i].write(row, writer, static_cast<int32_t>(i));
}

// Fields absent from the object keep their defaults; an unknown field is an error.
template <class T>
void RecordFromJson(T& row, const nlohmann::json& value) {
  if (!value.is_object()) throw TableError("expected an object");
  const auto& schema = SchemaOf<T>();
  for (auto it = value.begin(); it != value.end(); ++it) {
    const FieldInfo<T>* f = schema.Find(it.key());
    if (f == nullptr) throw TableError("unknown field \"" + it.key() + "\" of " + std::string(schema.name));
    try {
      // Fields handled before a failure stay changed, so after a TableError the row may be partly
      // filled.
      f->fromJson(row, it.value());
    } catch (const TableError& e) {
      throw TableError("field \"" + it.key() + "\": " + e.what());
    }
  }
}

}  // namespace data::Table
