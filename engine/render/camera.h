#pragma once
// Orthographic cameras. A base camera draws its view and then the overlay cameras
// of its stack on top; a camera with a target texture draws into it instead of the
// screen. Screen points are pixels from the bottom left; viewport points are 0..1
// over the camera's rect; the z of a screen or viewport point is the distance in
// front of the camera.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class CameraRenderType { Base = 0, Overlay = 1 };
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
 public:
  Camera() = default;

  // The first enabled camera tagged "MainCamera", else null.
  static Camera* main();
  // Enabled cameras in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  bool orthographic() const { return true; }
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float s) { orthographicSize_ = s; }
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  // Layers drawn (bit i for layer i).
  int cullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float v) { far_ = v; }

  CameraRenderType renderType() const { return renderType_; }
  void SetRenderType(CameraRenderType t) { renderType_ = t; }
  // Overlay cameras drawn after this base camera, in order.
  std::vector<Ref<Camera>>& cameraStack() { return stack_; }
  const std::vector<Ref<Camera>>& cameraStack() const { return stack_; }

  RenderTexture* targetTexture() const { return target_.Get(); }
  void SetTargetTexture(RenderTexture* t) { target_ = t; }

  // Normalised viewport rectangle within the target.
  Rect rect() const { return rect_; }
  void SetRect(Rect r) { rect_ = r; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height, from the pixel size unless set.
  float aspect() const;
  void SetAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // A ray from the near plane through a screen point, along the view.
  void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;

  // World to camera space (camera at the origin looking down +z, no scale).
  Matrix4x4 worldToCameraMatrix() const;
  // World to screen (or target) pixels, the same mapping as WorldToScreenPoint.
  Matrix4x4 worldToScreenMatrix() const;
  // World units per screen pixel.
  float UnitsPerPixel() const { return 2 * orthographicSize_ / static_cast<float>(std::max(1, pixelHeight())); }

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  float orthographicSize_ = 5;
  float depth_ = 0;
  int cullingMask_ = -1;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
  float near_ = 0.3f;
  float far_ = 1000;
  CameraRenderType renderType_ = CameraRenderType::Base;
  std::vector<Ref<Camera>> stack_;
  Ref<RenderTexture> target_;
  Rect rect_{0, 0, 1, 1};
  float aspect_ = 0;
};

}  // namespace engine
