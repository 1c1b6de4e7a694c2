#pragma once
// Script base of the framework host: a container of child logic components on a
// scene object.
#include "engine/core/script.h"
#include "framework/core/component.h"

namespace framework {

class KernelBehaviour : public engine::Script, public ComponentContainer {
 public:
  KernelBehaviour();

  bool initialized = true;
  bool isActive = false;
  bool isDisposed = false;
  bool isDestroyed = false;

  void SetAllCompoentsPooled() override;
  virtual void OnPooled() {}
  virtual void OnDispose() {}
  virtual void Dispose();

  void OnDestroy() override;
};

}  // namespace framework
