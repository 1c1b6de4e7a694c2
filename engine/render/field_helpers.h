#pragma once
// Template fields of engine components that are reached through getters and
// setters: values, and references (assets or objects in the tree) that are set once
// the whole tree exists.
#include <nlohmann/json.hpp>

#include "engine/templates/serialized_field.h"

namespace engine {

template <class V, class C, class G, class S>
void FieldProperty(TypeBuilder<C>& b, const char* name, G get, S set) {
  FieldTableOf(b.Info()).fields.push_back(SerializedField{
      name,
      [get](const Object& self, TemplateWriter& w) { return FieldCodec<V>::Save(V(get(static_cast<const C&>(self))), w); },
      [get, set](Object& self, const nlohmann::json& j, TemplateReader& r) {
        C& c = static_cast<C&>(self);
        V v = V(get(static_cast<const C&>(c)));
        FieldCodec<V>::Load(v, j, r);
        set(c, v);
      }});
}

template <class T, class C, class G, class S>
void FieldReference(TypeBuilder<C>& b, const char* name, G get, S set) {
  FieldTableOf(b.Info()).fields.push_back(SerializedField{
      name, [get](const Object& self, TemplateWriter& w) { return w.ObjectRef(get(static_cast<const C&>(self))); },
      [set](Object& self, const nlohmann::json& j, TemplateReader& r) {
        if (j.is_null()) return;
        Ref<C> owner(&static_cast<C&>(self));
        r.ResolveLater(j, [owner, set](Object* o) {
          if (C* c = owner.Get()) set(*c, dynamic_cast<T*>(o));
        });
      }});
}

}  // namespace engine

// Shorthands for the registrations: a property through getter and SetX, and a
// reference the same way.
#define VESK_PROP(V, name, Setter) \
  ::engine::FieldProperty<V>(b, #name, [](const auto& c) { return c.name(); }, [](auto& c, const V& v) { c.Setter(v); })
#define VESK_REF(T, name, Setter) \
  ::engine::FieldReference<T>(b, #name, [](const auto& c) { return c.name(); }, [](auto& c, T* v) { c.Setter(v); })
