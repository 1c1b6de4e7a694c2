#pragma once
// The battle pass (UIType 32 "通行证界面"): the pass level and its experience bar,
// one row per BattleLv level with a free reward and an advert (VIP) reward, and a
// tab of the daily and weekly tasks. Pass experience is the count of item 1005. The
// premium pass plays no part: its purchase button stays hidden.
#include <cstdint>
#include <optional>

#include "data/tables/lobby_rows.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/scroll/infinite_scroll_rect.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class PassPanelLogic;

class PassPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::Text> levelT;
  engine::Ref<engine::Slider> expSlider;
  engine::Ref<engine::Text> expT;
  engine::Ref<ui::UIButton> passButton;
  engine::Ref<engine::GameObject> passPanel;
  engine::Ref<ui::UIButton> taskButton;
  engine::Ref<engine::GameObject> taskPanel;
  // Opens the pass purchase; always hidden.
  engine::Ref<ui::UIButton> vipBuyButton;
  // A two-state background switch: 1 while the list is in its upper half.
  engine::Ref<engine::Slider> bgSlider;
  engine::Ref<framework::InfiniteScrollRectUIRef> infiniteScrollRectUI;
  engine::Ref<engine::GameObject> passRedPoint;
  // The task row template.
  engine::Ref<engine::GameObject> taskItem;
  engine::Ref<engine::Text> dayTimeT;
  engine::Ref<engine::RectTransform> dayCon;
  engine::Ref<engine::Text> weekTimeT;
  engine::Ref<engine::RectTransform> weekCon;
  engine::Ref<engine::GameObject> taskRedPoint;
  engine::Ref<PassPanelLogic> logic;
  void OnCreate() override;
};

class PassPanelLogic : public ui::UIBaseLogic {
 public:
  static constexpr float kBarSpeed = 100;

  engine::Ref<PassPanelRef> viewRef;
  // The level the bar shows, its row, the row before it and that row's upgrade.
  int32_t nowLevel = 0;
  std::optional<data::Table::BattleLvDefine> levelData;
  std::optional<data::Table::BattleLvDefine> firstLevelData;
  int32_t firstUpgrade = 0;

  void Start() override;
  // -1: no jump but to the last fully collected level; >= 0 that row.
  void SetData(int32_t jumpNum);
  void SetPassExp();
  void CreatPass();
  void OnPassClick();
  void OnTaskClick();
  void OnBuyPassClick();
  void OnValueChange(engine::Vector2 position);
  // Over two frames: refresh the rows and the dots, then move the list.
  void UpPass(bool isMove, int32_t jumpNum);
  // Over two frames: rebuild the task rows, then their layout.
  void UpTask();
  void UpRedPoint();
  // The bar's animation and the refresh labels, every frame.
  void Update();
  // The daily and weekly refresh labels; a passed refresh rebuilds the tasks.
  void RefreshLabels();
  void OnClose() override;
  void OnDispose() override;

  // The index of the last leading level whose rewards are both collected; -1 for none.
  static int32_t CollectedIndex();
};

}  // namespace lobby
