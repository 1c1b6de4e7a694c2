#pragma once
// Base of every engine object: scene objects, their components and assets.
#include <string>

#include "engine/core/ref.h"

namespace engine {

class Object : public Tracked {
 public:
  Object();
  ~Object() override;

  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return instanceId_; }
  // Set from the moment Destroy is asked until the object is gone.
  bool IsDestroying() const { return destroying_; }

  // Deferred to the end of the frame (after `delaySeconds` of game time).
  static void Destroy(Object* obj, float delaySeconds = 0);
  // At once; the object's scripts get their disable and destroy callbacks first.
  static void DestroyImmediate(Object* obj);

 protected:
  // Destroys the object now. Scene objects and components override this.
  virtual void DestroyNow() { delete this; }
  friend class Engine;
  std::string name_;
  bool destroying_ = false;

 private:
  int instanceId_;
};

}  // namespace engine
