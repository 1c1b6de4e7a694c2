#pragma once
// The revive offer (UIType 6 "复活界面"), opened by the hero's death sequence with
// game time paused: a revive for a rewarded advert ("复活") beside a 10 s countdown
// on unscaled time that ends nothing at 0. The answer goes back once, true for the
// revive, false for a decline.
//
//   auto* view = framework::UIManager::Open<ui::ResurrectionPanelRef>(framework::UIType::复活界面);
//   view->logic->OpenPlane(true, true);
//   view->logic->SetData(call);
#include <functional>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace ui {

class ResurrectionPanelLogic;

class ResurrectionPanelRef : public UIBaseRef {
 public:
  engine::Ref<engine::Image> slider;
  engine::Ref<engine::Text> timeT;
  engine::Ref<UIButton> adButton;
  engine::Ref<UIButton> clsButton;
  engine::Ref<ResurrectionPanelLogic> logic;
  void OnCreate() override;
};

class ResurrectionPanelLogic : public UIBaseLogic {
 public:
  static constexpr float kSeconds = 10;

  engine::Ref<ResurrectionPanelRef> viewRef;
  // Seconds left, from 10 down to 0.
  float time = kSeconds;
  // The answer has been given.
  bool isCom = false;
  std::function<void(bool)> call;

  void Start() override;
  void SetData(std::function<void(bool)> call);
  // The countdown's step (the update system's work, on unscaled time).
  void Update(float unscaledDeltaTime);
  void AdClick();
  void ClsClick();
  void OnClose() override;

 private:
  void ShowTime();
  // Gives the answer unless one was given.
  void Answer(bool revive);
};

}  // namespace ui
