#pragma once
// The framework's object model. Logic objects (WorkBehaviour) are plain objects
// driven by the Kernel; the script bases (UIBehaviour, KernelBehaviour) sit on scene
// objects. All three are containers of child logic components, created, found,
// activated, pooled and disposed as one tree. Lookups by class are exact.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"

namespace framework {

using engine::Type;
using engine::TypeOf;

class Component;

struct ComponentInfo {
  Type type = nullptr;
  std::shared_ptr<Component> component;
};

namespace detail {
// Runs after a logic object is fully built: registers it with the Kernel.
void AfterConstruct(const std::shared_ptr<Component>& obj);
std::shared_ptr<Component> AdoptRaw(engine::Tracked* raw);
}  // namespace detail

// Creates a logic object outside any container. Its construction completes before
// it registers with the Kernel, so the awake system sees the object's exact class.
template <class T, class... Args>
std::shared_ptr<T> Create(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "logic objects derive from Component");
  auto obj = std::make_shared<T>(std::forward<Args>(args)...);
  detail::AfterConstruct(obj);
  return obj;
}

// The child-map operations shared by the three containers.
class ComponentContainer {
 public:
  virtual ~ComponentContainer() = default;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    std::shared_ptr<T> child = Create<T>(std::forward<Args>(args)...);
    Record(TypeOf<T>(), child);
    return child.get();
  }
  // Creates an instance of `member`, which must be a T, recorded under `member`.
  template <class T>
  T* AddInheritedComponent(Type member) {
    if (!member) {
      engine::Debug::LogError("Member is null ");
      return nullptr;
    }
    if (!member->IsSubclassOfOrSame(TypeOf<T>()) || !member->CanCreate()) {
      engine::Debug::LogError("The base class does not contain this member ");
      return nullptr;
    }
    std::shared_ptr<Component> child = detail::AdoptRaw(member->CreateRaw());
    T* typed = dynamic_cast<T*>(child.get());
    if (!typed) {
      engine::Debug::LogError("The base class does not contain this member ");
      return nullptr;
    }
    detail::AfterConstruct(child);
    Record(member, child);
    return typed;
  }

  // The first child recorded under exactly T.
  template <class T>
  T* GetWorkBehaviourComponent() const {
    Type t = TypeOf<T>();
    for (const auto& [id, info] : components) {
      if (info.type == t) return static_cast<T*>(info.component.get());
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetWorkBehaviourComponents() const {
    Type t = TypeOf<T>();
    std::vector<T*> out;
    for (const auto& [id, info] : components) {
      if (info.type == t) out.push_back(static_cast<T*>(info.component.get()));
    }
    return out;
  }
  // The first child whose recorded class has T as its direct base.
  template <class T>
  T* GetWorkBehaviourComponentBase() const {
    Type t = TypeOf<T>();
    for (const auto& [id, info] : components) {
      if (info.type && info.type->Base() == t) return dynamic_cast<T*>(info.component.get());
    }
    return nullptr;
  }

  // Disposes the child and drops its entry, when it is a child of this container.
  void RemoveComponent(Component* component);
  void RemoveAllComponents();
  void SetAllCompoentsActive(bool status);
  virtual void SetAllCompoentsPooled();

  // Children by instanceID, in order of creation.
  std::map<int64_t, ComponentInfo> components;

 protected:
  void Record(Type type, std::shared_ptr<Component> child);
  void PoolChildren();
};

class Component : public engine::Tracked, public ComponentContainer {
 public:
  Component();
  ~Component() override;

  int64_t instanceID;
  bool isDisposed = false;
  bool isActive = false;

  int64_t GetInstanceID() const { return instanceID; }

  template <class T>
  T* GetComponent() const {
    return GetWorkBehaviourComponent<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    return GetWorkBehaviourComponents<T>();
  }

  virtual void OnPooled() {}
  virtual void OnDispose() {}
  virtual void Dispose();

  // A shared handle to this object while something owns it.
  std::shared_ptr<Component> SharedFromThis();

 private:
  friend void detail::AfterConstruct(const std::shared_ptr<Component>& obj);
  std::weak_ptr<Component> self_;
};

class Behaviour : public Component {
 public:
  bool isDestroyed = false;
};

// Base of every logic class. Registers with the Kernel when made; disposal
// unregisters it and from then on it compares equal to null.
class WorkBehaviour : public Behaviour {
 public:
  WorkBehaviour();
  void Dispose() override;
  virtual bool Equals(const WorkBehaviour* other) const;
  int32_t GetHashCode() const;

  // Drops the bundle references of a disposed owner (installed by the asset manager).
  static void (*removeBundleRef)(WorkBehaviour* owner);
};

// Liveness test of a logic object, as the game writes `x == null`.
inline bool IsNull(const WorkBehaviour* w) { return w == nullptr || w->isDisposed; }
bool Equal(const WorkBehaviour* a, const WorkBehaviour* b);

}  // namespace framework
