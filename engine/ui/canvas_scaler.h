#pragma once
// Scales a root canvas to the screen: a constant factor, or one derived from a
// reference resolution, matching width, height or a blend of both (in log space).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 width, 1 height
  float referencePixelsPerUnit = 100;

  // The factor for a screen of this size.
  float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
  // Applies the factor to the canvas on this object.
  void Handle();

 protected:
  void EngineEnable() override { Handle(); }
};

}  // namespace engine
