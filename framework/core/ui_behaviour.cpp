/*
 * Runs the create and dispose cycle of a UI script: OnCreate clears the flags that Dispose and
 * OnDestroy set, so a parked page can be used again.
 */
#include "framework/core/ui_behaviour.h"

#include "engine/core/game_object.h"
#include "framework/core/kernel_internal_component.h"

namespace framework {

std::function<void(UIBehaviour*)> UIBehaviour::pageDisposeHandler;

void UIBehaviour::OnCreate() {
  initialized = true;
  isDisposed = false;
  isDestroyed = false;
  if (!components.empty()) SetAllCompoentsActive(true);
}

void UIBehaviour::SetAllCompoentsPooled() {
  OnPooled();
  ComponentContainer::SetAllCompoentsPooled();
}

void UIBehaviour::Dispose() {
  if (isDisposed) return;
  isDisposed = true;
  // Guarded like a logic object's: a throwing OnDispose must not leave the page
  // half-closed and stuck on screen.
  try {
    OnDispose();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
  RemoveAllComponents();
  // A page on a layer other than Gameobject goes to the handler, which settles what becomes of it;
  // the rest destroy their scene object, unless OnDestroy is what led here.
  if (KernelInternalComponent::Alive() && uiLayer != UILayer::Gameobject && pageDisposeHandler && !isDestroyed) {
    pageDisposeHandler(this);
    return;
  }
  if (!isDestroyed && gameObject()) engine::Object::Destroy(gameObject());
}

void UIBehaviour::OnDestroy() {
  isDestroyed = true;
  Dispose();
}

}  // namespace framework
