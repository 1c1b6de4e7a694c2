#pragma once
// The owner of a timer, a delay or a routine: a weak handle to anything that can
// die (a logic object, a script, a scene object). Work tied to an owner is dropped,
// never run, once the owner is disposed or destroyed. An empty handle has no owner
// and ties the work to nothing.
#include <memory>

#include "engine/core/ref.h"

namespace framework {

class OwnerHandle {
 public:
  OwnerHandle() = default;
  OwnerHandle(const engine::Tracked* owner)  // NOLINT: implicit, like a pointer
      : bound_(true), life_(owner ? owner->LifeHandle() : nullptr) {}
  template <class T>
  OwnerHandle(const engine::Ref<T>& owner) : OwnerHandle(static_cast<const engine::Tracked*>(owner.Get())) {}  // NOLINT

  bool bound() const { return bound_; }
  // True while the owner lives, and always without an owner.
  bool alive() const { return !bound_ || (life_ && life_->alive); }

 private:
  bool bound_ = false;
  std::shared_ptr<engine::LifeToken> life_;
};

}  // namespace framework
