/*
 * Keeps one TypeInfo per class in a process-wide table guarded by a mutex. A lookup by id creates
 * a missing entry, and a later registration fills that same entry, so Type pointers already handed
 * out stay valid and can be compared directly. Lookup by name sees registered classes only.
 */
#include "engine/core/type_registry.h"

#include <cxxabi.h>

#include <map>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
  std::recursive_mutex mutex;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byId;
  std::map<std::string, TypeInfo*> byName;
};

Registry& Reg() {
  // Built on first use, so static registrars in other source files can call it in any
  // initialization order.
  static Registry r;
  return r;
}

std::string Demangle(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string s = (status == 0 && out) ? out : name;
  // The demangler allocates with malloc, so its result is released with free; null is harmless.
  std::free(out);
  // Unregistered classes are named without their namespace, like registered ones.
  auto pos = s.rfind("::");
  // "engine::Foo" becomes "Foo". Names with template arguments stay whole, because the last "::"
  // may lie inside the arguments.
  if (pos != std::string::npos && s.find('<') == std::string::npos) s = s.substr(pos + 2);
  return s;
}

TypeInfo& GetLocked(Registry& r, std::type_index id) {
  auto it = r.byId.find(id);
  if (it != r.byId.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>(id);
  TypeInfo& ref = *info;
  r.byId.emplace(id, std::move(info));
  return ref;
}

}  // namespace

Type TypeInfo::Base() const {
  if (!hasBase_) return nullptr;
  // Get also creates an entry for a base that was never registered, so the chain simply ends
  // there.
  return TypeRegistry::Get(baseId_);
}

bool TypeInfo::IsSubclassOfOrSame(Type other) const {
  for (Type t = this; t; t = t->Base()) {
    if (t == other) return true;
  }
  return false;
}

Type TypeRegistry::Get(std::type_index id) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  TypeInfo& info = GetLocked(r, id);
  if (info.name_.empty()) info.name_ = Demangle(id.name());
  return &info;
}

Type TypeRegistry::FindByName(const std::string& name) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::Register(std::type_index id, std::string name, std::type_index baseId, bool hasBase,
                                 std::function<Tracked*()> factory) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  TypeInfo& info = GetLocked(r, id);
  info.name_ = std::move(name);
  info.baseId_ = baseId;
  info.hasBase_ = hasBase;
  info.factory_ = std::move(factory);
  info.registered_ = true;
  // Uses info.name_ because name has been moved from. A later class with the same name replaces
  // the earlier one in this index.
  r.byName[info.name_] = &info;
  return info;
}

std::vector<Type> TypeRegistry::All() {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  std::vector<Type> out;
  // Map order makes the result sorted by name.
  for (auto& [name, info] : r.byName) out.push_back(info);
  return out;
}

namespace detail {
std::vector<std::any>& MutableAttributes(TypeInfo& info) { return const_cast<std::vector<std::any>&>(info.Attributes()); }
}  // namespace detail

}  // namespace engine
