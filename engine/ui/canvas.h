#pragma once
// A canvas: the root of a tree of UI graphics. A root canvas drawn over the screen
// (or through a camera) is sized to the screen, divided by its scale factor, and
// placed so that its rectangle covers the view; a world-space canvas stays where it
// is put. Canvases draw in order of sorting order, then of creation.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  Canvas() = default;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m);
  // The camera of a ScreenSpaceCamera canvas (drawn as an overlay when null).
  Camera* worldCamera() const { return camera_.Get(); }
  void SetWorldCamera(Camera* c);
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int o) { sortingOrder_ = o; }
  // A nested canvas sorts on its own only when this is set.
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool o) { overrideSorting_ = o; }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

  // Set by a canvas scaler on the same object; 1 otherwise.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f);

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The render mode and camera that apply (those of the root canvas).
  RenderMode EffectiveRenderMode() const;
  Camera* EffectiveCamera() const;
  // The sorting order that applies to graphics under this canvas.
  int EffectiveSortingOrder() const;
  // The camera whose view this canvas' screen points are in (null: the screen itself).
  Camera* EventCamera() const;

  // Places and sizes this canvas if it is a root drawn on the screen.
  void UpdateRootRect();
  // Brings every canvas' size and placement (and every pending layout) up to date.
  static void ForceUpdateCanvases();
  // Enabled canvases, in order of enabling.
  static std::vector<Canvas*> AllCanvases();

  long long creationOrder() const { return creationOrder_; }

 protected:
  void EngineAwake() override;
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> camera_;
  float planeDistance_ = 100;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float referencePixelsPerUnit_ = 100;
  float scaleFactor_ = 1;
  long long creationOrder_ = 0;
};

}  // namespace engine
