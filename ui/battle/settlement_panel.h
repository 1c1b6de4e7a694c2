#pragma once
// The results panel (UIType 17 "结算界面") that closes every battle, won or lost: the
// outcome, time, kills and final loadout; reward balls picturing the reward tier;
// the endless best time and ranking. Continue computes the battle's rewards, grants
// them, shows them in the reward popup and goes back to the lobby through
// Global.EndGame once that popup closes (at once when there is nothing to grant).
//
//   auto* view = framework::UIManager::Open<ui::SettlementPanelRef>(framework::UIType::结算界面);
//   view->logic->OpenPlane(true, true);
//   view->logic->SetData(isWin);
#include <cstdint>
#include <vector>

#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"
#include "ui/battle/skill_slots.h"

namespace ui {

class SettlementPanelLogic;

class SettlementPanelRef : public UIBaseRef, public SkillSlotPanels {
 public:
  engine::Ref<engine::GameObject> winObj;
  engine::Ref<engine::GameObject> lostObj;
  engine::Ref<engine::Text> timeT;
  engine::Ref<engine::Text> numT;
  engine::Ref<UIButton> button;
  engine::Ref<engine::GameObject> ballT;
  engine::Ref<engine::GameObject> ballCon;
  engine::Ref<SettlementPanelLogic> logic;
  void OnCreate() override;
};

class SettlementPanelLogic : public UIBaseLogic {
 public:
  using ItemList = std::vector<data::Table::Item>;
  static constexpr const char* kBallPool = "奖励球Item";

  engine::Ref<SettlementPanelRef> viewRef;

  void Start() override;
  void SetData(bool isWin);
  void CreatBall();
  // The battle's rewards: endless kills as materials 1004 and 1003; a level's drops
  // of its reward tier (and of drop level 1 in the first battle).
  static ItemList GetAward();
  // The run's gold in front, then diamonds summed, gold summed, the other materials
  // in reverse order and the gear; other types and totals of 0 are left out.
  static ItemList Regroup(const ItemList& rewards, int64_t runGold);
  void OnClick();
  // The reward popup's callback: back to the lobby.
  void End();
  void OnClose() override;

  // The moments (unscaled seconds) at which the balls of a reward level come, and
  // the continue button after them; sizes largest first.
  struct BallPlan {
    std::vector<int32_t> sizes;
    std::vector<float> times;
    float buttonTime = 0;
  };
  static BallPlan PlanBalls(int32_t value);

 private:
  bool continued_ = false;
  bool ended_ = false;
};

}  // namespace ui
