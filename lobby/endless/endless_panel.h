#pragma once
// The endless-mode entry (UIType 14 "无尽界面"), opened from the home page and after
// an endless run: the best time, the two endless currencies, the shop's renewal
// countdown, and the buttons that start a run, open the shop and the leaderboard.
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class EndlessPanelLogic;

class EndlessPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::Text> timeT;
  engine::Ref<ui::UIButton> rankButton;
  engine::Ref<engine::Text> cl1NumT, cl2NumT;
  engine::Ref<ui::UIButton> storeButton;
  engine::Ref<ui::UIButton> startButton;
  engine::Ref<engine::Text> reTimeT;
  // The two currencies' info bubbles.
  engine::Ref<engine::GameObject> cl1Info, cl2Info;
  engine::Ref<EndlessPanelLogic> logic;
  void OnCreate() override;
};

class EndlessPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<EndlessPanelRef> viewRef;
  void Start() override;
  void SetData();
  // The per-frame step: renewals of the shop and the countdown; a touch hides the bubbles.
  void Update();
  void OnStartClick();
  void OnStoreClick();
  void OnRankClick();
  void OnClose() override;
};

// The endless currencies (earned in endless runs, spent in the endless shop).
inline constexpr int32_t kSilverSoul = 1003;
inline constexpr int32_t kGoldSoul = 1004;

}  // namespace lobby
