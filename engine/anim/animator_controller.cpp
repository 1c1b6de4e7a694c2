/*
 * Walks a controller's layers and states, either to gather their clips or to turn a state name
 * into the index that the animator stores.
 */
#include "engine/anim/animator_controller.h"

namespace engine {

std::vector<AnimationClip*> AnimatorController::animationClips() const {
  std::vector<AnimationClip*> out;
  for (const auto& layer : layers) {
    for (const auto& s : layer.states) {
      // The pointers are borrowed; the states keep ownership.
      if (s.motion) out.push_back(s.motion.get());
    }
  }
  return out;
}

int AnimatorController::FindState(int layer, const std::string& name) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[layer].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
