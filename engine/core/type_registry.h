#pragma once
// The type registry: classes looked up and made by name (templates, the weapon
// factory, the Kernel's systems). A class
// identity (Type) names one concrete class, gives its direct base and creates an
// instance. Exact classes come from RTTI, so an object's identity is always its real
// class; names, bases, factories and attributes come from VESK_REGISTER_TYPE.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class TypeInfo;
using Type = const TypeInfo*;

class TypeInfo {
 public:
  explicit TypeInfo(std::type_index id) : id_(id) {}

  const std::string& Name() const { return name_; }
  std::type_index Id() const { return id_; }
  // The direct base class, or null when unknown or a root.
  Type Base() const;
  bool IsRegistered() const { return registered_; }
  bool CanCreate() const { return static_cast<bool>(factory_); }
  // A new instance made with the parameterless constructor, or null without one.
  Tracked* CreateRaw() const { return factory_ ? factory_() : nullptr; }
  // Whether this class is `other` or derives from it.
  bool IsSubclassOfOrSame(Type other) const;

  const std::vector<std::any>& Attributes() const { return attributes_; }
  // Attributes of kind A on this class; with inherit, also on its bases (own first).
  template <class A>
  std::vector<const A*> GetAttributes(bool inherit) const {
    std::vector<const A*> out;
    for (Type t = this; t; t = inherit ? t->Base() : nullptr) {
      for (const std::any& a : t->attributes_) {
        if (const A* p = std::any_cast<A>(&a)) out.push_back(p);
      }
    }
    return out;
  }

  // Extension slots for modules that describe classes further (templates store
  // their serialized-field tables here).
  std::vector<std::any>& Extensions() { return extensions_; }
  const std::vector<std::any>& Extensions() const { return extensions_; }

 private:
  friend class TypeRegistry;
  std::type_index id_;
  std::string name_;
  std::type_index baseId_ = typeid(void);
  bool hasBase_ = false;
  bool registered_ = false;
  std::function<Tracked*()> factory_;
  std::vector<std::any> attributes_;
  std::vector<std::any> extensions_;
};

class TypeRegistry {
 public:
  static Type Get(std::type_index id);
  static Type FindByName(const std::string& name);
  static TypeInfo& Register(std::type_index id, std::string name, std::type_index baseId, bool hasBase,
                            std::function<Tracked*()> factory);
  static std::vector<Type> All();
};

template <class T>
Type TypeOf() {
  static const Type t = TypeRegistry::Get(typeid(T));
  return t;
}

// The exact class of an object.
template <class T>
Type TypeOfObject(const T& obj) {
  return TypeRegistry::Get(typeid(obj));
}

// Builder handed to a registration's configuration function.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class A>
  TypeBuilder& Attribute(A attribute) {
    Attrs().emplace_back(std::move(attribute));
    return *this;
  }
  TypeInfo& Info() { return info_; }

 private:
  std::vector<std::any>& Attrs();
  TypeInfo& info_;
};

namespace detail {
std::vector<std::any>& MutableAttributes(TypeInfo& info);

template <class T, class Base>
struct TypeRegistrar {
  template <class F>
  TypeRegistrar(const char* name, F configure) {
    std::function<Tracked*()> factory;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      factory = [] { return static_cast<Tracked*>(new T()); };
    }
    constexpr bool hasBase = !std::is_same_v<Base, void>;
    TypeInfo& info = TypeRegistry::Register(typeid(T), name, typeid(Base), hasBase, std::move(factory));
    TypeBuilder<T> b(info);
    configure(b);
  }
};
}  // namespace detail

template <class T>
std::vector<std::any>& TypeBuilder<T>::Attrs() {
  return detail::MutableAttributes(info_);
}

}  // namespace engine

#define VESK_CONCAT_INNER(a, b) a##b
#define VESK_CONCAT(a, b) VESK_CONCAT_INNER(a, b)

// Registers a class (its name as written, its direct base, a factory when it has a
// parameterless constructor). Use inside the class's namespace in its .cpp file.
#define VESK_REGISTER_TYPE(Class, BaseClass) \
  static const ::engine::detail::TypeRegistrar<Class, BaseClass> VESK_CONCAT(vesk_type_reg_, __LINE__)(#Class, [](auto&) {})
// The same, with a configuration function taking a TypeBuilder<Class>&.
#define VESK_REGISTER_TYPE_WITH(Class, BaseClass, ...) \
  static const ::engine::detail::TypeRegistrar<Class, BaseClass> VESK_CONCAT(vesk_type_reg_, __LINE__)(#Class, __VA_ARGS__)
