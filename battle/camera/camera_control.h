#pragma once
// The battle camera's follow: each late phase the base camera glides to its target
// (the hero, or the dying last elite or boss) on unscaled time, so it keeps moving
// while the battle is paused.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "framework/core/component.h"

namespace battle {

class CameraControl : public framework::WorkBehaviour {
 public:
  static constexpr float kSmoothTime = 0.1f;

  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::Transform> _target;
  engine::Vector3 _offset{0, 0, -10};
  engine::Vector3 currentVelocity{0, 0, 0};

  // Follows `target` with the scene's base camera from now on.
  void Init(engine::Transform* target);
  void LateUpdate();
};

}  // namespace battle
