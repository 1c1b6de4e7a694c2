#pragma once
// Weak handles. Everything that can die (scene objects, engine components, scripts,
// logic objects) derives from Tracked and is referred to by Ref<T>, which reads as
// null once its target is gone: destroyed, or, for logic objects, disposed. Each
// life has its own token, so a handle never sees a later life of the same memory.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

struct LifeToken {
  bool alive = true;
};

// Thrown when a null or dead handle is dereferenced; the engine catches it at the
// script-callback boundary and logs it, so one broken script does not end the frame.
class NullReferenceError : public std::runtime_error {
 public:
  NullReferenceError() : std::runtime_error("NullReferenceException: Object reference not set to an instance of an object") {}
};

class Tracked {
 public:
  Tracked() : life_(std::make_shared<LifeToken>()) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { life_->alive = false; }

  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& LifeHandle() const { return life_; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit like a pointer
  Ref(T* p) : ptr_(p) {   // NOLINT
    if (p) life_ = static_cast<const Tracked*>(p)->LifeHandle();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = Get();
    if (!p) throw NullReferenceError();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

// True when the pointer is null or its object's life is over.
inline bool IsNull(const Tracked* t) { return t == nullptr || !t->IsAlive(); }

}  // namespace engine
