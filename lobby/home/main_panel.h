#pragma once
// The home page (UIType 1 "主页界面"), page 2 of the lobby bar and the page the
// lobby opens on: the start button (chapter selection), the codex, endless and
// battle-pass entries, the idle reward with its claim, a column of up to five timed
// gift offers with their countdowns, and a banner announcing a new chapter, the idle
// reward or the endless mode; with nothing to announce it asks for a rating once
// level 201 is passed. The page keeps no state of its own: every SetData reads it all
// from the rule classes.
#include <cstdint>
#include <vector>

#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class MainPanelLogic;

class MainPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<ui::UIButton> startButton;
  engine::Ref<ui::UIButton> illustrationButton;
  engine::Ref<ui::UIButton> endlessButton;
  // The lock over the endless entry; it takes the presses while shown.
  engine::Ref<ui::UIButton> endlessSuo;
  // 0: the idle-reward widget; 1: its locked placeholder.
  std::vector<engine::Ref<engine::GameObject>> idleObj;
  engine::Ref<engine::Text> idleT;
  // Idle time accrued: 420 wide when full, 18 high.
  engine::Ref<engine::RectTransform> idleSlider;
  engine::Ref<ui::UIButton> idleButton;
  engine::Ref<engine::Image> giftIcon;
  engine::Ref<engine::Image> gift5Icon;
  // Countdown of offer i + 1; the label's grandparent is the offer's entry (with its
  // button), the great-grandparent of label 0 the gift column.
  std::vector<engine::Ref<engine::Text>> giftTimeTList;
  engine::Ref<ui::UIButton> clearAd;
  engine::Ref<engine::GameObject> chapterUnLockObj;
  engine::Ref<engine::CanvasGroup> chapterUnLockCG;
  engine::Ref<engine::Image> chapterUnLockIconI;
  engine::Ref<engine::Text> chapterUnLockTitleT;
  engine::Ref<engine::Text> chapterUnLockNameT;
  engine::Ref<ui::UIButton> passButton;
  engine::Ref<engine::Text> passT1;
  engine::Ref<engine::Text> passT2;
  engine::Ref<engine::GameObject> passGuang;
  engine::Ref<MainPanelLogic> logic;
  void OnCreate() override;
};

class MainPanelLogic : public ui::UIBaseLogic {
 public:
  static constexpr int kGiftCount = 5;
  // Below this much accrued idle time a claim does nothing.
  static constexpr int64_t kIdleMinimum = 5;
  // Claims of more than this much idle time offer the double reward.
  static constexpr int64_t kIdleDoubleAfter = 10800;
  static constexpr float kIdleBarWidth = 420;

  engine::Ref<MainPanelRef> viewRef;

  void Start() override;
  void SetData();
  void UpIdleAward();
  void UpGift();
  void OpenGiftPanel();
  // The countdowns, every frame; an offer that has ended rebuilds the page.
  void UpGiftTime();
  void UpPass();
  void OpenGift1();
  void OpenGift2();
  void OpenGift3();
  void OpenGift4();
  void OpenGift5();
  // OpenGift1 to OpenGift5 by number.
  void OpenGift(int offer);
  // 0 chapter, 1 idle reward, 2 endless mode.
  void ShowChapterUnLock(int32_t type);
  void StartGame();
  void PassClick();
  void IllustrationClick();
  void EndlessClick();
  void EndlessLockClick();
  void IdleClick();
  void ClearAD();
  void OnClose() override;

  // Whether offer i (1 to 5) shows.
  static bool GiftShown(int offer);
  // The hero whose fragments offer 1 sells: the first to die, else the first to play
  // endless mode.
  static int32_t GiftHero();
  // Whether the battle pass has a reward or a finished task to collect.
  static bool PassHasSomethingToCollect();

 private:
  engine::GameObject* GiftEntry(int index) const;
  void ShowIdleReward(const std::vector<data::Table::Item>& items, bool offerDouble);
  // Set while SetData runs: a countdown that ends meanwhile rebuilds the page in the
  // next frame instead of inside it.
  bool settingData_ = false;
};

}  // namespace lobby
