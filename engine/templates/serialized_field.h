#pragma once
// Serialized fields: the per-class field tables that templates read and write.
// A class declares its fields in its registration:
//   VESK_REGISTER_TYPE_WITH(Mover, engine::Script, [](auto& b) {
//     engine::SerializeField(b, "speed", &Mover::speed);
//     engine::SerializeField(b, "target", &Mover::target);  // Ref<Transform>: a path in the tree
//   });
// Values: numbers, bools, enums, strings, vectors, quaternions, colours, rects, lists,
// maps (a list of {"key": k, "value": v} pairs),
// references to objects and components (paths inside the tree) and to assets (kind and name).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

class TemplateWriter;
class TemplateReader;

struct SerializedField {
  std::string name;
  std::function<nlohmann::json(const Object& self, TemplateWriter& w)> save;
  std::function<void(Object& self, const nlohmann::json& value, TemplateReader& r)> load;
};

// One class's own fields (bases keep theirs), kept in TypeInfo::Extensions().
struct SerializedFieldTable {
  std::vector<SerializedField> fields;
};

// The class's own table, made on first use.
SerializedFieldTable& FieldTableOf(TypeInfo& info);
// Fields of the class and its bases, bases first.
std::vector<const SerializedField*> AllFieldsOf(Type type);

// Writes and reads references while one tree is being copied or stored.
class TemplateWriter {
 public:
  virtual ~TemplateWriter() = default;
  virtual nlohmann::json ObjectRef(const Object* target) = 0;
};

class TemplateReader {
 public:
  virtual ~TemplateReader() = default;
  // Resolved once the whole tree exists; null when the reference leads nowhere.
  virtual void ResolveLater(const nlohmann::json& ref, std::function<void(Object*)> assign) = 0;
};

template <class T, class = void>
struct FieldCodec;

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, std::string>>> {
  static nlohmann::json Save(const T& v, TemplateWriter&) { return v; }
  static void Load(T& v, const nlohmann::json& j, TemplateReader&) {
    if constexpr (std::is_same_v<T, bool>) {
      if (j.is_boolean()) v = j.get<bool>();
      else if (j.is_number()) v = j.get<double>() != 0;
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (j.is_number()) v = j.get<T>();
      else if (j.is_boolean()) v = static_cast<T>(j.get<bool>());
    } else {
      if (j.is_string()) v = j.get<std::string>();
    }
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static nlohmann::json Save(const T& v, TemplateWriter&) { return static_cast<U>(v); }
  static void Load(T& v, const nlohmann::json& j, TemplateReader&) {
    if (j.is_number()) v = static_cast<T>(j.get<U>());
  }
};

namespace detail {
template <class T>
nlohmann::json SaveFloats(const T& v, int n) {
  nlohmann::json a = nlohmann::json::array();
  for (int i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}
template <class T>
void LoadFloats(T& v, const nlohmann::json& j, int n) {
  if (!j.is_array()) return;
  for (int i = 0; i < n && i < static_cast<int>(j.size()); ++i) {
    if (j[i].is_number()) v[i] = j[i].get<float>();
  }
}
}  // namespace detail

template <>
struct FieldCodec<Vector2> {
  static nlohmann::json Save(const Vector2& v, TemplateWriter&) { return detail::SaveFloats(v, 2); }
  static void Load(Vector2& v, const nlohmann::json& j, TemplateReader&) { detail::LoadFloats(v, j, 2); }
};
template <>
struct FieldCodec<Vector3> {
  static nlohmann::json Save(const Vector3& v, TemplateWriter&) { return detail::SaveFloats(v, 3); }
  static void Load(Vector3& v, const nlohmann::json& j, TemplateReader&) { detail::LoadFloats(v, j, 3); }
};
template <>
struct FieldCodec<Vector4> {
  static nlohmann::json Save(const Vector4& v, TemplateWriter&) { return detail::SaveFloats(v, 4); }
  static void Load(Vector4& v, const nlohmann::json& j, TemplateReader&) { detail::LoadFloats(v, j, 4); }
};
// Quaternions as [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
  static nlohmann::json Save(const Quaternion& q, TemplateWriter&) { return {q.x, q.y, q.z, q.w}; }
  static void Load(Quaternion& q, const nlohmann::json& j, TemplateReader&) {
    Vector4 v{q.x, q.y, q.z, q.w};
    detail::LoadFloats(v, j, 4);
    q = Quaternion(v.w, v.x, v.y, v.z);
  }
};
template <>
struct FieldCodec<Color> {
  static nlohmann::json Save(const Color& c, TemplateWriter&) { return {c.r, c.g, c.b, c.a}; }
  static void Load(Color& c, const nlohmann::json& j, TemplateReader&) {
    Vector4 v{c.r, c.g, c.b, c.a};
    detail::LoadFloats(v, j, 4);
    c = Color{v.x, v.y, v.z, v.w};
  }
};
template <>
struct FieldCodec<Rect> {
  static nlohmann::json Save(const Rect& r, TemplateWriter&) { return {r.x, r.y, r.width, r.height}; }
  static void Load(Rect& r, const nlohmann::json& j, TemplateReader&) {
    Vector4 v{r.x, r.y, r.width, r.height};
    detail::LoadFloats(v, j, 4);
    r = Rect{v.x, v.y, v.z, v.w};
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static nlohmann::json Save(const std::vector<T>& v, TemplateWriter& w) {
    nlohmann::json a = nlohmann::json::array();
    for (const T& e : v) a.push_back(FieldCodec<T>::Save(e, w));
    return a;
  }
  static void Load(std::vector<T>& v, const nlohmann::json& j, TemplateReader& r) {
    if (!j.is_array()) return;
    v.assign(j.size(), T{});
    for (std::size_t i = 0; i < j.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        FieldCodec<bool>::Load(b, j[i], r);
        v[i] = b;
      } else {
        FieldCodec<T>::Load(v[i], j[i], r);
      }
    }
  }
};

// A map as a list of {"key": k, "value": v} pairs; a later pair of the same key
// replaces an earlier one. Values live in their map nodes, so references resolved
// after the load land in place.
template <class K, class V>
struct FieldCodec<std::map<K, V>> {
  static nlohmann::json Save(const std::map<K, V>& m, TemplateWriter& w) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& [k, v] : m) a.push_back({{"key", FieldCodec<K>::Save(k, w)}, {"value", FieldCodec<V>::Save(v, w)}});
    return a;
  }
  static void Load(std::map<K, V>& m, const nlohmann::json& j, TemplateReader& r) {
    if (!j.is_array()) return;
    m.clear();
    for (const auto& e : j) {
      if (!e.is_object() || !e.contains("key")) continue;
      K key{};
      FieldCodec<K>::Load(key, e["key"], r);
      V& value = m[key];
      value = V{};
      if (auto it = e.find("value"); it != e.end()) FieldCodec<V>::Load(value, *it, r);
    }
  }
};

// References to engine objects: scene objects and components as paths in the tree,
// assets by kind and name. Held as Ref<T> (or raw T* for the frame's use).
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static nlohmann::json Save(const Ref<T>& v, TemplateWriter& w) { return w.ObjectRef(v.Get()); }
  static void Load(Ref<T>& v, const nlohmann::json& j, TemplateReader& r) {
    v = nullptr;
    if (j.is_null()) return;
    Ref<T>* slot = &v;
    r.ResolveLater(j, [slot](Object* o) { *slot = Ref<T>(dynamic_cast<T*>(o)); });
  }
};
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static nlohmann::json Save(T* const& v, TemplateWriter& w) { return w.ObjectRef(IsNull(v) ? nullptr : v); }
  static void Load(T*& v, const nlohmann::json& j, TemplateReader& r) {
    v = nullptr;
    if (j.is_null()) return;
    T** slot = &v;
    r.ResolveLater(j, [slot](Object* o) { *slot = dynamic_cast<T*>(o); });
  }
};

// A data field of the class.
template <class C, class M>
void SerializeField(TypeBuilder<C>& b, const char* name, M C::*member) {
  FieldTableOf(b.Info()).fields.push_back(SerializedField{
      name,
      [member](const Object& self, TemplateWriter& w) {
        return FieldCodec<M>::Save(static_cast<const C&>(self).*member, w);
      },
      [member](Object& self, const nlohmann::json& j, TemplateReader& r) {
        FieldCodec<M>::Load(static_cast<C&>(self).*member, j, r);
      }});
}

// A field behind a getter and a setter (value types only).
template <class C, class V>
void SerializeProperty(TypeBuilder<C>& b, const char* name, V (C::*getter)() const, void (C::*setter)(V)) {
  FieldTableOf(b.Info()).fields.push_back(SerializedField{
      name,
      [getter](const Object& self, TemplateWriter& w) {
        return FieldCodec<std::decay_t<V>>::Save((static_cast<const C&>(self).*getter)(), w);
      },
      [getter, setter](Object& self, const nlohmann::json& j, TemplateReader& r) {
        C& c = static_cast<C&>(self);
        std::decay_t<V> v = (c.*getter)();
        FieldCodec<std::decay_t<V>>::Load(v, j, r);
        (c.*setter)(v);
      }});
}

}  // namespace engine
