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
};
class IStart : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
};
class IUpdate : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
};
class ILateUpdate : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
};
class IFixedUpdate : public virtual ISystem {
 public:
  virtual void Run(Component* o) = 0;
};

// The Kernel only hands a system objects of its exact class.
template <class T>
class AwakeSystem : public IAwake {
 public:
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { Awake(static_cast<T*>(o)); }
  virtual void Awake(T* self) = 0;
};
template <class T>
class StartSystem : public IStart {
 public:
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { Start(static_cast<T*>(o)); }
  virtual void Start(T* self) = 0;
};
template <class T>
class UpdateSystem : public IUpdate {
 public:
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { Update(static_cast<T*>(o)); }
  virtual void Update(T* self) = 0;
};
template <class T>
class LateUpdateSystem : public ILateUpdate {
 public:
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { LateUpdate(static_cast<T*>(o)); }
  virtual void LateUpdate(T* self) = 0;
};
template <class T>
class FixedUpdateSystem : public IFixedUpdate {
 public:
  Type GetType() const final { return engine::TypeOf<T>(); }
  void Run(Component* o) final { FixedUpdate(static_cast<T*>(o)); }
  virtual void FixedUpdate(T* self) = 0;
};

using SystemFactory = std::function<std::unique_ptr<ISystem>()>;

// The marked system classes of the program, in order of registration.
std::vector<SystemFactory>& SystemCatalog();

namespace detail {
struct SystemRegistrar {
  explicit SystemRegistrar(SystemFactory f) { SystemCatalog().push_back(std::move(f)); }
};
}  // namespace detail

}  // namespace framework

#define KERNEL_SYSTEM(SystemClass)                                                                       \
  static const ::framework::detail::SystemRegistrar VESK_CONCAT(vesk_kernel_system_, __LINE__)([] { \
    return std::unique_ptr<::framework::ISystem>(new SystemClass());                                   \
  })
