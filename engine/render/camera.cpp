/*
 * Tracks the enabled cameras and converts points between world, viewport and screen for an
 * orthographic view. Cameras enter and leave a list kept as an engine module through EngineEnable
 * and EngineDisable, and main and allCameras read it. The conversions derive from pixelRect,
 * aspect and worldToCameraMatrix, which are computed on each call, so a new screen size, target or
 * transform takes effect without any cache to refresh.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_texture.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Camera, Behaviour, [](auto& b) {
  VESK_PROP(float, orthographicSize, SetOrthographicSize);
  VESK_PROP(float, depth, SetDepth);
  VESK_PROP(int, cullingMask, SetCullingMask);
  VESK_PROP(CameraClearFlags, clearFlags, SetClearFlags);
  VESK_PROP(Color, backgroundColor, SetBackgroundColor);
  VESK_PROP(float, nearClipPlane, SetNearClipPlane);
  VESK_PROP(float, farClipPlane, SetFarClipPlane);
  VESK_PROP(CameraRenderType, renderType, SetRenderType);
  VESK_PROP(Rect, rect, SetRect);
});

namespace {
struct CameraList {
  explicit CameraList(Engine&) {}
  std::vector<Ref<Camera>> cameras;
};
CameraList& Cameras() { return Engine::Get().Module<CameraList>(); }
}  // namespace

Camera* Camera::main() {
  for (Camera* c : allCameras()) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  // Without a current engine there is no list to reach, so main also returns null then.
  if (!Engine::Current()) return out;
  for (const auto& r : Cameras().cameras) {
    if (Camera* c = r.Get()) out.push_back(c);
  }
  return out;
}

void Camera::EngineEnable() {
  auto& list = Cameras().cameras;
  // Removes dead references and this camera's own entry first, so it is listed once and moves to
  // the end when enabled again.
  std::erase_if(list, [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
  list.emplace_back(this);
}

void Camera::EngineDisable() {
  if (!Engine::Current()) return;
  std::erase_if(Cameras().cameras, [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
}

// The rect {0.5, 0, 0.5, 1} on a 608x1080 screen gives {304, 0, 304, 1080}.
Rect Camera::pixelRect() const {
  float w, h;
  if (RenderTexture* t = target_.Get()) {
    w = static_cast<float>(t->width());
    h = static_cast<float>(t->height());
  } else {
    ScreenState& s = Engine::Get().screen();
    w = static_cast<float>(s.width);
    h = static_cast<float>(s.height);
  }
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

// Fractions are cut off, and an empty rect still counts as one pixel.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(pixelRect().width)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(pixelRect().height)); }

float Camera::aspect() const {
  // Zero, the default and what ResetAspect stores, means not set.
  if (aspect_ > 0) return aspect_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  if (!t) return Matrix4x4(1);
  // The transform's scale is left out, so scaling the camera's object does not zoom the view.
  Matrix4x4 camToWorld = glm::translate(Matrix4x4(1), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(camToWorld);
}

// With size 5 on a 608x1080 rect, 1080 / 10 gives 108 pixels per unit, and a point one unit right
// of the camera lands at x = 304 + 108 = 412. The size must not be zero, as both scales divide by
// it.
Matrix4x4 Camera::worldToScreenMatrix() const {
  Rect r = pixelRect();
  float halfH = orthographicSize_;
  float halfW = orthographicSize_ * aspect();
  Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(r.x + r.width / 2, r.y + r.height / 2, 0));
  m = glm::scale(m, Vector3(r.width / (2 * halfW), r.height / (2 * halfH), 1));
  return m * worldToCameraMatrix();
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 v = Vector3(worldToCameraMatrix() * Vector4(world, 1));
  float halfH = orthographicSize_;
  float halfW = orthographicSize_ * aspect();
  // The view's centre maps to 0.5: with size 5 and aspect 0.5, x = 2.5 in camera space gives 1,
  // the right edge.
  return {v.x / (2 * halfW) + 0.5f, v.y / (2 * halfH) + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  float halfH = orthographicSize_;
  float halfW = orthographicSize_ * aspect();
  Vector3 local((vp.x - 0.5f) * 2 * halfW, (vp.y - 0.5f) * 2 * halfH, vp.z);
  return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(local, 1));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
  Rect r = pixelRect();
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect r = pixelRect();
  // An empty rect yields 0 instead of a division by zero.
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

void Camera::ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
  // The near distance as z puts the origin on the near plane. The direction is the same for any
  // screen point, since orthographic rays are parallel.
  origin = ScreenToWorldPoint(Vector3(screen, near_));
  Transform* t = transform();
  direction = t ? t->forward() : Vector3(0, 0, 1);
}

}  // namespace engine
