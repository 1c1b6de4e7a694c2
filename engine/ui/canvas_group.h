#pragma once
// Fades a subtree (alpha multiplies down the tree) and decides whether its
// graphics take the pointer and its selectables respond.
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

 private:
  float alpha_ = 1;
};

// Clips the graphics below it to its rectangle (scroll views' viewports).
class RectMask2D : public Behaviour {};

// A mask shaped by its own graphic; drawn here as its rectangle's clip, with the
// graphic itself shown only when asked.
class Mask : public RectMask2D {
 public:
  bool showMaskGraphic = true;
};

}  // namespace engine
