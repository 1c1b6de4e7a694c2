/*
 * Disposes a host script once: the flag is set first, so calls made from OnDispose return at once,
 * and child components go last.
 */
#include "framework/core/kernel_behaviour.h"

namespace framework {

KernelBehaviour::KernelBehaviour() = default;

void KernelBehaviour::SetAllCompoentsPooled() {
  OnPooled();
  ComponentContainer::SetAllCompoentsPooled();
}

void KernelBehaviour::Dispose() {
  if (isDisposed) return;
  isDisposed = true;
  OnDispose();
  RemoveAllComponents();
}

void KernelBehaviour::OnDestroy() {
  isDestroyed = true;
  Dispose();
}

}  // namespace framework
