#pragma once
// The premium pass offer (UIType 33 "通行证购买弹窗"): the price of Store row 1000001
// and the sums of every level's free and VIP rewards. Nothing opens it (its openers
// stay hidden), and a purchase would grant nothing, so its buy button takes no taps
// and no payment is asked for.
#include <vector>

#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class PassBuyPanelLogic;

class PassBuyPanelRef : public ui::UIBaseRef {
 public:
  // The item cell template (an ItemItemRef whose third child is the count label).
  engine::Ref<engine::GameObject> item;
  engine::Ref<engine::RectTransform> freeCon;
  engine::Ref<engine::RectTransform> vipCon;
  engine::Ref<ui::UIButton> buyButton;
  engine::Ref<engine::Text> priceT;
  engine::Ref<PassBuyPanelLogic> logic;
  void OnCreate() override;
};

class PassBuyPanelLogic : public ui::UIBaseLogic {
 public:
  static constexpr int32_t kPassRow = 1000001;

  engine::Ref<PassBuyPanelRef> viewRef;

  void Start() override;
  void SetData();
  // Every level's free (equipment left out) or VIP rewards, merged by id, sorted by
  // item type and then id.
  static std::vector<data::Table::Item> GetList(bool isVip);
  void CreatItem(const std::vector<data::Table::Item>& list, engine::RectTransform* container);
  void OnBuyPassClick();
  void OnClose() override;
};

}  // namespace lobby
