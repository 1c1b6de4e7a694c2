#pragma once
// The logic a view runs, made by class name: the view's own logic when it is of
// that class already (a pooled view keeps its logic), else a new child component of
// that class. Shared by the unit and pickup views.
#include <string>

#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace battle {

// Null when there is nothing to initialise: an empty class name (the view stays as
// it was) or a name that names no class of Logic (logged by the container).
template <class Logic, class View>
Logic* LogicByName(View& view, engine::Ref<Logic>& held, const std::string& className) {
  engine::Type type = engine::TypeRegistry::FindByName(className);
  Logic* logic = held.Get();
  if (logic && type && engine::TypeOfObject(*logic) == type) return logic;
  if (className.empty()) return nullptr;
  held = view.template AddInheritedComponent<Logic>(type);
  return held.Get();
}

}  // namespace battle
