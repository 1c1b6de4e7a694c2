#pragma once
// The hero's HP bar on the dynamic canvas: it follows its target's field position
// every frame (scene camera to screen, screen to the canvas), and shows a fraction.
#include "engine/core/transform.h"
#include "engine/ui/slider.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace ui {

class UIBloodBarLogic;

class UIBloodBarRef : public framework::UIBehaviour {
 public:
  engine::Ref<UIBloodBarLogic> logic;
  engine::Ref<engine::Slider> slider;

  void OnCreate() override;
  void Init(engine::GameObject* target);
  // The bar's value; callers pass hp / maximum hp.
  void UpdateUI(float value);
  // The bar lives as long as its owner keeps it: disposing it takes it off the canvas.
  void OnDispose() override;
};

class UIBloodBarLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<UIBloodBarRef> ui;
  engine::Ref<engine::RectTransform> uiRectTransform;
  engine::Ref<engine::Transform> target;

  void Init(engine::GameObject* target);
  // Moves the bar over the target.
  void Follow();
};

}  // namespace ui
