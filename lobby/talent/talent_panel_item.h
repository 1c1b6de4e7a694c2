#pragma once
// A node of the talent tree (pooled "天赋Item"): its icon, learned and highest
// level, a gold background once its prerequisites are met, and a red dot when the
// next level is affordable. A tap selects it on the open talent page.
#include "data/tables/lobby_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_button.h"

namespace lobby {

class TalentPanelItemLogic;

class TalentPanelItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Image> bgIHei;
  engine::Ref<engine::Image> bgIHuang;
  engine::Ref<engine::Image> ico;
  engine::Ref<engine::Text> levelT;
  engine::Ref<engine::GameObject> redPoint;
  engine::Ref<ui::UIButton> button;
  engine::Ref<TalentPanelItemLogic> logic;
  void OnCreate() override;
};

class TalentPanelItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<TalentPanelItemRef> viewRef;
  data::Table::TalentDefine data;
  // Whether every prerequisite is at its highest level.
  bool isLock = false;

  void SetData(const data::Table::TalentDefine& talent);
};

}  // namespace lobby

namespace lobby {

// Whether the talent may be learned now: its prerequisites are met, it has a next
// level, and every cost item of that level is owned in full.
bool TalentAffordable(int32_t talentId);

}  // namespace lobby
