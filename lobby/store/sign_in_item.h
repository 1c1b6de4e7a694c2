#pragma once
// One day of the store's seven-day sign-in: its reward, and its claim when it is the
// next day to claim and the claim time has passed.
#include <cstdint>

#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_button.h"

namespace lobby {

class SignInItemLogic;

class SignInItemRef : public framework::UIBehaviour {
 public:
  // The day, 1 to 7, set on the template.
  int32_t index = 1;
  engine::Ref<engine::Text> nameT;
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Image> outlineI;
  engine::Ref<engine::Text> numT;
  // Claimed mark.
  engine::Ref<engine::GameObject> buy;
  engine::Ref<ui::UIButton> infoButton;
  engine::Ref<ui::UIButton> buyButton;
  engine::Ref<engine::GameObject> redPoint;
  // Not yet claimable.
  engine::Ref<engine::GameObject> cant;
  engine::Ref<SignInItemLogic> logic;
  void OnCreate() override;
};

class SignInItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<SignInItemRef> viewRef;
  data::Table::Item data;

  void Start();
  void SetData(const data::Table::Item& data);
  void UpItem(int32_t id);
  void ItemInfo();
  void BuyClick();
};

}  // namespace lobby
