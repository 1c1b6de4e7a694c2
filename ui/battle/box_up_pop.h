#pragma once
// The chest popup (UIType 8 "宝箱升级界面"), opened when the hero picks up a chest:
// it stops the battle and plays the chest's opening (white, blue or gold by tier);
// a rewarded advert ("宝箱升级") may raise the tier once; opening it plays the closing
// clip, whose event opens the chest reward popup, and game time stays paused until
// that popup closes. The chest's animator runs on unscaled time.
//
//   auto* view = framework::UIManager::Open<ui::BoxUpPopRef>(framework::UIType::宝箱升级界面);
//   view->logic->OpenPlane(true, true);
//   view->logic->SetData(count);  // the chest's LevelProps count
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "framework/animation/animation_event.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace ui {

class BoxUpPopLogic;

class BoxUpPopRef : public UIBaseRef {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<UIButton> adButton;
  engine::Ref<UIButton> openButton;
  engine::Ref<BoxUpPopLogic> logic;
  void OnCreate() override;
};

class BoxUpPopLogic : public UIBaseLogic {
 public:
  // Seconds into each opening and closing clip at which its event runs.
  static constexpr float kEventTime = 0.75f;

  engine::Ref<BoxUpPopRef> viewRef;
  int64_t openTimer = 0;
  // The chest's tier: 1 white, 2 blue, any higher value gold.
  int32_t num = 1;

  void Start() override;
  void SetData(int32_t num);
  void BoxBaiCall();
  void BoxLanCall();
  void BoxHuangCall();
  // The advert button, and the open button 2 s of unscaled time later.
  void ShowAdButton();
  void ShowOpenButton();
  void OnAdClick();
  void OpenBox();
  // Opens the chest reward popup and closes this one; game time stays paused.
  void OpenCall();
  void OnClose() override;
  void OnDispose() override;

  // The opening, closing and idle clips of a tier.
  static std::string OpenClip(int32_t num);
  static std::string CloseClip(int32_t num);

 private:
  void Play(const std::string& clip);
  void Upgrade();
  void SetShown(const engine::Ref<UIButton>& b, bool shown);
  engine::Ref<framework::AnimationEvent> events_;
  // The reward popup opens once, whatever the closing clip's event does.
  bool opened_ = false;
};

}  // namespace ui
