#pragma once
// A line of the talent tree from a prerequisite to the talent that needs it
// (pooled "天赋直线", "天赋左线", "天赋右线"): dark until the talent may be
// learned, then gold and drawn over the dark ones.
#include "data/tables/lobby_rows.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace lobby {

class TalentPanelLineLogic;

class TalentPanelLineRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Image> hei;
  engine::Ref<engine::Image> huang;
  engine::Ref<TalentPanelLineLogic> logic;
  void OnCreate() override;
};

class TalentPanelLineLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<TalentPanelLineRef> viewRef;
  data::Table::TalentDefine data;      // the talent that needs the other
  data::Table::TalentDefine relyData;  // its prerequisite

  void SetData(const data::Table::TalentDefine& talentConfig, const data::Table::TalentDefine& relyTalentConfig);
};

}  // namespace lobby
