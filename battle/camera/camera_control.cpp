/*
 * Moves the base camera a damped step towards its target in each late phase. The system class at
 * the end passes the phase on to the component, which does nothing until Init has given it a
 * target and a camera.
 */
#include "battle/camera/camera_control.h"

#include <limits>

#include "framework/core/systems.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"

namespace battle {

void CameraControl::Init(engine::Transform* target) {
  _target = target;
  _camera = framework::SceneManager::BaseCamera();
}

void CameraControl::LateUpdate() {
  engine::Transform* target = _target.Get();
  engine::Camera* camera = _camera.Get();
  if (!target || !camera) return;
  engine::Transform* t = camera->transform();
  // currentVelocity carries the damping from frame to frame; clearing it in mid-glide would make
  // the camera jerk.
  t->SetPosition(engine::Vector3SmoothDamp(t->position(), target->position() + _offset, currentVelocity, kSmoothTime,
                                           std::numeric_limits<float>::infinity(),
                                           framework::Time::unscaledDeltaTime()));
}

class CameraControlLateUpdate : public framework::LateUpdateSystem<CameraControl> {
 public:
  void LateUpdate(CameraControl* self) override { self->LateUpdate(); }
};
KERNEL_SYSTEM(CameraControlLateUpdate);

VESK_REGISTER_TYPE(CameraControl, framework::WorkBehaviour);

}  // namespace battle
