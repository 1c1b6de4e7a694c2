/*
 * Delivers a component's life-cycle notifications and keeps them paired: two flags record whether
 * awake ran and whether an enable is still open, so a disable follows only a delivered enable.
 * GameObject calls the delivery methods as its activity changes, and Behaviour::SetEnabled calls
 * them for its own switch.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::SetName(std::string name) {
  if (gameObject_) {
    gameObject_->SetName(std::move(name));
  } else {
    Object::SetName(std::move(name));
  }
}

const std::string& Component::tag() const {
  static const std::string kUntagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : kUntagged;
}

bool Component::CompareTag(const std::string& tag) const { return this->tag() == tag; }

void Component::DeliverActivation() {
  if (!awoken_) {
    awoken_ = true;
    EngineAwake();
  }
  // EngineAwake may have destroyed this component or deactivated its object, so the state is
  // checked again before enabling. A disabled behaviour still gets its awake.
  if (!IsAlive() || destroying_ || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (SelfEnabled() && !enableDelivered_) {
    enableDelivered_ = true;
    EngineEnable();
  }
}

void Component::DeliverDeactivation() {
  if (enableDelivered_) {
    enableDelivered_ = false;
    EngineDisable();
  }
}

void Component::DestroyNow() {
  if (dynamic_cast<Transform*>(this) && gameObject_ && !gameObject_->IsDestroying()) {
    Debug::LogError("Destroying the Transform of an object is not allowed; destroy the object instead.");
    // Clears the mark so that the refused Transform stays usable.
    destroying_ = false;
    return;
  }
  DeliverDeactivation();
  if (awoken_) EngineDestroy();
  MarkDead();
  if (gameObject_) {
    gameObject_->RemoveComponentNow(this);  // frees this
  } else {
    delete this;
  }
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; DeliverActivation reads it through SelfEnabled
  // when the object becomes active.
  if (!gameObject() || !gameObject()->activeInHierarchy() || IsDestroying()) return;
  if (enabled) {
    DeliverActivation();
  } else {
    DeliverDeactivation();
  }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

}  // namespace engine
