#pragma once
// The backpack (UIType 18 "背包界面"), page 3 of the lobby bar. While its
// multi-select mode is on, the lobby bar shows the quality filters and the bulk
// decompose button in place of its page buttons; those call into this page.
#include <cstdint>
#include <map>
#include <vector>

#include "data/tables/enums.h"
#include "engine/core/ref.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class BackPackPanelLogic;

class BackPackPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<BackPackPanelLogic> logic;
  void OnCreate() override;
};

class BackPackPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<BackPackPanelRef> viewRef;
  bool isSelect = false;
  // Uuids of the selected pieces, in the order selected.
  std::vector<int64_t> selectUUIDList;
  // In the multi-select mode, per quality: the selectable pieces not yet selected;
  // a quality is fully selected when its list is empty.
  std::map<data::Table::Quality, std::vector<int64_t>> qualityNumDic;

  void SetData();
  void CloseSelect();
  void SelectQuality(data::Table::Quality quality);
  void DecomposeAll();
  void OnClose() override;
};

}  // namespace lobby
