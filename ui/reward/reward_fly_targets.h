#pragma once
// Where the reward popup's flying icons land in the lobby bar (a page of the layer
// above): the lobby bar fills the hook when its library loads. Empty, or null for a
// target, and nothing flies there.
#include <functional>

namespace engine {
class Transform;
}

namespace ui {

struct RewardFlyTargets {
  enum class Target { Diamond, Gold, Backpack };
  static inline std::function<engine::Transform*(Target)> Find;
};

}  // namespace ui
