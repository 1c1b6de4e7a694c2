#pragma once
// Base script of every page, widget and object-template script. A container of
// child logic components; its equality is that of scene objects (destroyed reads
// as null).
#include <functional>
#include <string>

#include "engine/core/script.h"
#include "framework/core/component.h"
#include "framework/core/ui_types.h"

namespace framework {

class UIBehaviour : public engine::Script, public ComponentContainer {
 public:
  UILayer uiLayer = UILayer::Gameobject;
  std::string uiName;
  bool initialized = false;
  bool isActive = false;
  bool isPooled = false;
  bool isDisposed = false;
  bool isDestroyed = false;

  virtual void OnCreate();
  virtual void OnPooled() {}
  virtual void OnDispose() {}
  virtual void Dispose();
  void SetAllCompoentsPooled() override;

  // Subclasses that override OnDestroy call this base.
  void OnDestroy() override;

  // The page manager's dispose handler: parks or destroys a page.
  static std::function<void(UIBehaviour*)> pageDisposeHandler;
};

}  // namespace framework
