#pragma once
// One cell of the reward popup (pooled as "奖励Item"): a reward's frame, icon, gear
// outline and amount, and a mark on cells the double-reward advert granted.
#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_button.h"

namespace ui {

class RewardItemLogic;

class RewardItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<UIButton> button;
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Image> outlineI;
  engine::Ref<engine::Text> numT;
  engine::Ref<engine::GameObject> adIcon;
  engine::Ref<RewardItemLogic> logic;
  void OnCreate() override;
};

class RewardItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<RewardItemRef> viewRef;
  data::Table::Item item;

  void SetData(const data::Table::Item& item, bool isShowAD);
  void Start() {}
  void OnEquipClick() {}
};

}  // namespace ui
