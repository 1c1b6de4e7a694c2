#pragma once
// The reward popup (UIType 21 "获得奖励弹窗"): the items a caller has just granted,
// shown as cells 0.1 s apart (the first child of `con` is part of the template, the
// cells follow it); a double-reward advert for the materials; and, when it closes in
// the lobby, the rewards fly to the lobby bar's counters and backpack button.
//
//   auto* view = framework::UIManager::Open<ui::GetRewardPopRef>(framework::UIType::获得奖励弹窗);
//   view->logic->OpenPlane(true, true);
//   view->logic->SetData(items, call, isShowDouble, isIdle);  // after granting the items
//
// `call` runs once, whichever way the popup is closed (its close button, the
// background or the return button), so a caller that ends the battle in it always
// gets there. The popup's timers and its end-of-frame close go with it.
#include <functional>
#include <vector>

#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace ui {

class GetRewardPopLogic;
class RewardItemRef;

class GetRewardPopRef : public UIBaseRef {
 public:
  engine::Ref<UIButton> button;
  engine::Ref<engine::GameObject> con;
  engine::Ref<UIButton> dobuleButton;
  engine::Ref<GetRewardPopLogic> logic;
  void OnCreate() override;
};

class GetRewardPopLogic : public UIBaseLogic {
 public:
  using Call = std::function<void()>;
  using ItemList = std::vector<data::Table::Item>;

  engine::Ref<GetRewardPopRef> viewRef;
  Call call;
  ItemList list;
  // Idle rewards: the advert's analytics label says so.
  bool isIdle = false;

  void Start() override;
  void SetData(ItemList list, Call call, bool isShowDouble, bool isIdle);
  // The list's cells, 0.1 s apart on real time; the close button with the last one
  // (2 s later when the double button is offered).
  void CreatItem(const ItemList& items, bool isShowDouble, bool isShowAD);
  void DoubleMe();
  // The close button: `call`, then the close at the end of the frame.
  void OnClick();
  void CloseOnClick() override;
  void CreatFly(RewardItemRef* cell);
  void OnClose() override;

  // The materials the advert doubles: every material but 1003, 1004 and 2001 to 2003.
  static ItemList Doubled(const ItemList& items);

 private:
  void RunCall();
  void ShowDoubled(const ItemList& doubled);
  void SetShown(const engine::Ref<UIButton>& b, bool shown);
  bool callDone_ = false;
};

}  // namespace ui
