#pragma once
// The chest reward popup (UIType 9 "宝箱获得界面"): one reward per tier point, an
// evolution when one is ready, else one more level of an owned weapon or passive
// drawn by weight, else 10 gold; shown as cards that turn over one after another.
// Closing it resumes the battle and lets a level-up that waited meanwhile happen.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace ui {

class BoxRewardPopLogic;
class BoxRewardItemLogic;

class BoxRewardItemRef : public UIBaseRef {
 public:
  engine::Ref<engine::GameObject> back;
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Image> ico;
  engine::Ref<engine::Text> nameT;
  engine::Ref<engine::Text> infoT;
  // Reached pips first, then unreached ones: the first `level` and the last
  // maxLevel - level are shown.
  std::vector<engine::Ref<engine::GameObject>> levelList;
  engine::Ref<engine::GameObject> zhudong;
  engine::Ref<engine::GameObject> jinjie;
  engine::Ref<BoxRewardItemLogic> logic;
  void OnCreate() override;
};

class BoxRewardItemLogic : public UIBaseLogic {
 public:
  static constexpr float kTurnTime = 0.5f;

  engine::Ref<BoxRewardItemRef> viewRef;
  int32_t resourceId = 0;

  // A resource id of 0 or less is the gold card.
  void SetData(int32_t resourceId, int32_t configID, int32_t index);
  void SetPos(int32_t index, int32_t all);
  void OnClose() override;
};

class BoxRewardPopRef : public UIBaseRef {
 public:
  std::vector<engine::Ref<BoxRewardItemRef>> itemList;
  // Holds the close control; hidden until every card has turned.
  engine::Ref<engine::GameObject> clsBtn;
  engine::Ref<BoxRewardPopLogic> logic;
  void OnCreate() override;
};

class BoxRewardPopLogic : public UIBaseLogic {
 public:
  static constexpr int32_t kGoldAmount = 10;

  engine::Ref<BoxRewardPopRef> viewRef;
  // The rewards granted, in order: (SkillResources ID, config row ID).
  std::vector<std::pair<int32_t, int32_t>> showEquip;

  void SetData(int32_t num);
  void ChickCanEquip(int32_t num);
  void CloseOnClick() override;
  void OnClose() override;
  void OnDispose() override;

 private:
  int64_t clsTimer_ = 0;
  bool resumed_ = false;
};

}  // namespace ui
