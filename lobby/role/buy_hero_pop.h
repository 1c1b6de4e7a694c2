#pragma once
// The hero purchase popup (UIType 29 "购买英雄弹窗"): the gold and diamond prices of
// a locked hero as owned / needed, each button running the card's purchase and
// closing only when it bought the hero.
#include <functional>
#include <vector>

#include "data/tables/structures.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class BuyHeroPopLogic;

class BuyHeroPopRef : public ui::UIBaseRef {
 public:
  engine::Ref<ui::UIButton> goldButton;
  engine::Ref<engine::Text> goldT;
  engine::Ref<ui::UIButton> dimButton;
  engine::Ref<engine::Text> dimT;
  engine::Ref<BuyHeroPopLogic> logic;
  void OnCreate() override;
};

class BuyHeroPopLogic : public ui::UIBaseLogic {
 public:
  // True when the purchase happened.
  using BuyCall = std::function<bool()>;

  engine::Ref<BuyHeroPopRef> viewRef;
  BuyCall goldCall;
  BuyCall dimCall;

  void Start() override;
  void SetData(const std::vector<data::Table::Item>& price, BuyCall goldCall, BuyCall dimCall);
  void GoldClick();
  void DimClick();
  void OnClose() override;
};

}  // namespace lobby
