#pragma once
// The talent page, page 0 of the lobby bar (UIType 7 "天赋界面"): the tree of the
// Talent table, one tab per container, built once per SetData at the end of the
// frame (when the containers have their laid-out width), and the info box that
// opens under a tapped node's row, pushing the rows below it down.
#include <cstdint>
#include <map>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "framework/tasks/task.h"
#include "lobby/talent/talent_panel_info.h"
#include "lobby/talent/talent_panel_item.h"
#include "lobby/talent/talent_panel_line.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class TalentPanelLogic;

class TalentPanelRef : public ui::UIBaseRef {
 public:
  // Per tab: the node container (two levels below the tab's scroll view) and the
  // line container.
  std::vector<engine::Ref<engine::RectTransform>> con;
  std::vector<engine::Ref<engine::RectTransform>> con2;
  // Child 1 of each tab button marks the chosen tab.
  std::vector<engine::Ref<ui::UIButton>> changeButtonList;
  std::vector<engine::Ref<engine::GameObject>> redPointList;
  engine::Ref<TalentPanelInfoRef> infoP;
  engine::Ref<TalentPanelLogic> logic;
  void OnCreate() override;
};

class TalentPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<TalentPanelRef> viewRef;
  std::map<int32_t, engine::Ref<TalentPanelItemRef>> allTalent;
  std::vector<engine::Ref<TalentPanelLineRef>> allTalentLine;
  // The node whose info box is open; none when closed.
  engine::Ref<TalentPanelItemRef> select;
  float interval = 170;

  void Start() override;
  void SetData();
  void CreatTalent(const data::Table::TalentDefine& talentConfig, float interval);
  void CreatLine(TalentPanelItemRef* talentConfig, TalentPanelItemRef* relyTalentConfig, int32_t container);
  void UpTalentPos();
  void ChangeShow(int32_t type);
  void Select(TalentPanelItemRef* select);
  void UpTalent();
  void UpRedPoint();
  void OnClose() override;

 private:
  framework::Task<void> BuildTree();
  void SetBoxHeight(float height);
  void StopGrowing();
  int64_t growTimer_ = 0;
};

}  // namespace lobby
