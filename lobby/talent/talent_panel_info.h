#pragma once
// The talent tree's info box: the selected talent's icon, name and effects, its
// level pips, the cost of the next level and the learn button.
#include <optional>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_button.h"

namespace lobby {

class TalentPanelInfoLogic;

class TalentPanelInfoRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::RectTransform> obj;  // the body whose height grows
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Text> nameT;
  engine::Ref<engine::Text> infoT;
  engine::Ref<ui::UIButton> buyButton;
  // Filled pips first, empty pips last.
  std::vector<engine::Ref<engine::GameObject>> levelList;
  engine::Ref<engine::Text> price1NumT;
  engine::Ref<engine::Image> price1Icon;
  engine::Ref<engine::Text> price2NumT;
  engine::Ref<engine::Image> price2Icon;
  engine::Ref<engine::GameObject> jiantou;
  engine::Ref<TalentPanelInfoLogic> logic;
  void OnCreate() override;
};

class TalentPanelInfoLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<TalentPanelInfoRef> viewRef;
  // The talent shown; none before the first.
  std::optional<data::Table::TalentDefine> data;

  void SetData(const data::Table::TalentDefine& talent);

 private:
  void Learn(const data::Table::TalentDefine& talent, const data::Table::TalentInfoDefine& next);
  void ShowPips(int32_t level, int32_t maxLevel);
  void ShowPrice(engine::Text* numT, engine::Image* icon, const std::vector<data::Table::Item>& consume, size_t at);
};

}  // namespace lobby
