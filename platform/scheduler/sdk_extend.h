/*
 * Small stateless checks that give callers one place to ask about a reference, the network or the
 * platform.
 */
#pragma once
#include "engine/core/ref.h"

namespace platform {

class SdkExtend {
 public:
  // False for an absent or gone target.
  template <class T>
  static bool IsTargetAlive(const engine::Ref<T>& weak) {
    return static_cast<bool>(weak);
  }
  template <class T>
  static T* TryGetTarget(const engine::Ref<T>& weak) {
    return weak.Get();
  }
  // Anything but zero, negative values too, counts as a connection.
  static bool HasNetWork(int reachability) { return reachability != 0; }
  static bool IsRunIOS(int platform) { return platform == 8; }
};

}  // namespace platform
