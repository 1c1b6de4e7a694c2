/*
 * Keeps the newest host in a static pointer, which a destructor clears only if it is its own, and
 * tests whether that host still lives.
 */
#include "framework/core/kernel_internal_component.h"

namespace framework {

KernelInternalComponent* KernelInternalComponent::instance = nullptr;

KernelInternalComponent::KernelInternalComponent() { instance = this; }

KernelInternalComponent::~KernelInternalComponent() {
  if (instance == this) instance = nullptr;
}

bool KernelInternalComponent::Alive() { return instance != nullptr && !instance->isDestroyed && instance->IsAlive(); }

}  // namespace framework
