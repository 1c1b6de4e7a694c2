#pragma once
// Components live on scene objects. The engine tells each one when it wakes, is
// enabled or disabled (with its object's activity) and is destroyed; scripts turn
// these into their callbacks, engine components register with their systems.
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  void SetName(std::string name) override;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  bool awoken() const { return awoken_; }
  // Whether the enable notification was delivered and not yet undone.
  bool enableDelivered() const { return enableDelivered_; }

 protected:
  // Engine notifications, called in the order of the engine the game was written for.
  virtual void EngineAwake() {}
  virtual void EngineEnable() {}
  virtual void EngineDisable() {}
  virtual void EngineDestroy() {}
  // Whether this component takes enable/disable notifications (behaviours can be
  // switched off on their own; plain components follow their object).
  virtual bool SelfEnabled() const { return true; }
  void DestroyNow() override;

 private:
  friend class GameObject;
  friend class Behaviour;
  void DeliverActivation();    // awake if needed, then enable if self-enabled
  void DeliverDeactivation();  // disable if delivered
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool enableDelivered_ = false;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

 protected:
  bool SelfEnabled() const override { return enabled_; }

 private:
  bool enabled_ = true;
};

}  // namespace engine
