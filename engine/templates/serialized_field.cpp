/*
 * Finds or creates the field table of one class among its type's extensions, and gathers the
 * tables of a whole base chain.
 */
#include "engine/templates/serialized_field.h"

#include <any>

namespace engine {

SerializedFieldTable& FieldTableOf(TypeInfo& info) {
  for (std::any& e : info.Extensions()) {
    if (auto* p = std::any_cast<std::shared_ptr<SerializedFieldTable>>(&e)) return **p;
  }
  auto table = std::make_shared<SerializedFieldTable>();
  // The extension shares ownership of the table, so the returned reference stays valid when the
  // list of extensions grows.
  info.Extensions().emplace_back(table);
  return *table;
}

std::vector<const SerializedField*> AllFieldsOf(Type type) {
  std::vector<Type> chain;
  for (Type t = type; t; t = t->Base()) chain.push_back(t);
  std::vector<const SerializedField*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const std::any& e : (*it)->Extensions()) {
      if (auto* p = std::any_cast<std::shared_ptr<SerializedFieldTable>>(&e)) {
        for (const SerializedField& f : (*p)->fields) out.push_back(&f);
      }
    }
  }
  return out;
}

}  // namespace engine
