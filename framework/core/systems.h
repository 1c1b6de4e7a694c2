#pragma once
// Per-phase work of logic classes lives in stateless system classes, one instance
// per class and phase. A system class is marked for the Kernel with
// KERNEL_SYSTEM(ClassName) in its .cpp file; each Kernel makes one of each at awake.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/type_registry.h"

namespace framework {

class Component;
using engine::Type;

class ISystem {
 public:
  virtual ~ISystem() = default;
  virtual Type GetType() const = 0;  // the class served
};
class IAwake : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
  // A direct call of the concrete system's hook, set at registration; the Kernel
  // uses it in its passes to skip one indirect call per object.
  void (*thunk)(IAwake*, Component*) = nullptr;
  void Call(Component* o) { thunk ? thunk(this, o) : Run(o); }
};
class IStart : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
  // A direct call of the concrete system's hook, set at registration; the Kernel
  // uses it in its passes to skip one indirect call per object.
  void (*thunk)(IStart*, Component*) = nullptr;
  void Call(Component* o) { thunk ? thunk(this, o) : Run(o); }
};
class IUpdate : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
  // A direct call of the concrete system's hook, set at registration; the Kernel
  // uses it in its passes to skip one indirect call per object.
  void (*thunk)(IUpdate*, Component*) = nullptr;
  void Call(Component* o) { thunk ? thunk(this, o) : Run(o); }
};
class ILateUpdate : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
  // A direct call of the concrete system's hook, set at registration; the Kernel
  // uses it in its passes to skip one indirect call per object.
  void (*thunk)(ILateUpdate*, Component*) = nullptr;
  void Call(Component* o) { thunk ? thunk(this, o) : Run(o); }
};
class IFixedUpdate : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
  // A direct call of the concrete system's hook, set at registration; the Kernel
  // uses it in its passes to skip one indirect call per object.
  void (*thunk)(IFixedUpdate*, Component*) = nullptr;
  void Call(Component* o) { thunk ? thunk(this, o) : Run(o); }
};

// The Kernel only hands a system objects of its exact class.
template <class T>
class AwakeSystem : public IAwake {
 public:
  using AwakeServed = T;
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { Awake(static_cast<T*>(o)); }
  virtual void Awake(T* self) = 0;
};
template <class T>
class StartSystem : public IStart {
 public:
  using StartServed = T;
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { Start(static_cast<T*>(o)); }
  virtual void Start(T* self) = 0;
};
template <class T>
class UpdateSystem : public IUpdate {
 public:
  using UpdateServed = T;
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { Update(static_cast<T*>(o)); }
  virtual void Update(T* self) = 0;
};
template <class T>
class LateUpdateSystem : public ILateUpdate {
 public:
  using LateUpdateServed = T;
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { LateUpdate(static_cast<T*>(o)); }
  virtual void LateUpdate(T* self) = 0;
};
template <class T>
class FixedUpdateSystem : public IFixedUpdate {
 public:
  using FixedUpdateServed = T;
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { FixedUpdate(static_cast<T*>(o)); }
  virtual void FixedUpdate(T* self) = 0;
};

using SystemFactory = std::function<std::unique_ptr<ISystem>()>;

// The marked system classes of the program, in order of registration.
std::vector<SystemFactory>& SystemCatalog();

namespace detail {
// Hooks declared public get a direct thunk; private ones are reached virtually. The
// served type is named inside each requirement, so a system without it is a plain no.
template <class S>
std::unique_ptr<ISystem> MakeSystem() {
  auto* sys = new S();
  if constexpr (requires(S* s) { s->S::Awake(static_cast<typename S::AwakeServed*>(nullptr)); }) {
    static_cast<IAwake*>(sys)->thunk = [](IAwake* i, Component* o) {
      static_cast<S*>(i)->S::Awake(static_cast<typename S::AwakeServed*>(o));
    };
  }
  if constexpr (requires(S* s) { s->S::Start(static_cast<typename S::StartServed*>(nullptr)); }) {
    static_cast<IStart*>(sys)->thunk = [](IStart* i, Component* o) {
      static_cast<S*>(i)->S::Start(static_cast<typename S::StartServed*>(o));
    };
  }
  if constexpr (requires(S* s) { s->S::Update(static_cast<typename S::UpdateServed*>(nullptr)); }) {
    static_cast<IUpdate*>(sys)->thunk = [](IUpdate* i, Component* o) {
      static_cast<S*>(i)->S::Update(static_cast<typename S::UpdateServed*>(o));
    };
  }
  if constexpr (requires(S* s) { s->S::LateUpdate(static_cast<typename S::LateUpdateServed*>(nullptr)); }) {
    static_cast<ILateUpdate*>(sys)->thunk = [](ILateUpdate* i, Component* o) {
      static_cast<S*>(i)->S::LateUpdate(static_cast<typename S::LateUpdateServed*>(o));
    };
  }
  if constexpr (requires(S* s) { s->S::FixedUpdate(static_cast<typename S::FixedUpdateServed*>(nullptr)); }) {
    static_cast<IFixedUpdate*>(sys)->thunk = [](IFixedUpdate* i, Component* o) {
      static_cast<S*>(i)->S::FixedUpdate(static_cast<typename S::FixedUpdateServed*>(o));
    };
  }
  return std::unique_ptr<ISystem>(static_cast<ISystem*>(sys));
}

struct SystemRegistrar {
  explicit SystemRegistrar(SystemFactory f) { SystemCatalog().push_back(std::move(f)); }
};
}  // namespace detail

}  // namespace framework

#define KERNEL_SYSTEM(SystemClass)                                                                       \
  static const ::framework::detail::SystemRegistrar VESK_CONCAT(vesk_kernel_system_, __LINE__)([] { \
    return ::framework::detail::MakeSystem<SystemClass>();                                            \
  })
