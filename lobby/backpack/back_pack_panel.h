#pragma once
// The backpack (UIType 18 "背包界面"), page 3 of the lobby bar: the items of one
// type at a time in a recycling grid (materials as stacks, gear one piece per
// cell), and a multi-select mode that picks unlocked, unequipped pieces one by one
// or by quality for a bulk decompose. While that mode is on, the lobby bar shows the
// quality filters and the decompose button in place of its page buttons; those call
// into this page.
#include <cstdint>
#include <map>
#include <vector>

#include "data/save/backpack_info.h"
#include "data/tables/enums.h"
#include "engine/core/ref.h"
#include "framework/scroll/infinite_scroll_rect.h"
#include "framework/tasks/task.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class BackPackPanelLogic;

class BackPackPanelRef : public ui::UIBaseRef {
 public:
  // The type tabs: Material and the four gear types.
  std::map<data::Table::ItemType, engine::Ref<ui::UIButton>> buttonDic;
  engine::Ref<framework::InfiniteScrollRectUIRef> infiniteScrollRectUI;
  engine::Ref<ui::UIButton> selectButton;
  engine::Ref<BackPackPanelLogic> logic;
  void OnCreate() override;
};

class BackPackPanelLogic : public ui::UIBaseLogic {
 public:
  // The grid shows at least this many cells, else a whole number of lines.
  static constexpr int32_t kMinCells = 28;
  static constexpr int32_t kLine = 4;
  // Local x of the select button in and out of the multi-select mode.
  static constexpr float kSelectX = -870;
  static constexpr float kNormalX = -621;

  engine::Ref<BackPackPanelRef> viewRef;
  data::Table::ItemType itemType = data::Table::ItemType::Weapon;
  // The tab's entries in display order; cell i shows entry i.
  std::vector<data::ItemInfo> showList;
  bool isSelect = false;
  // Uuids of the selected pieces, in the order selected.
  std::vector<int64_t> selectUUIDList;
  // In the multi-select mode, per quality: the selectable pieces not yet selected;
  // a quality is fully selected when its list is empty.
  std::map<data::Table::Quality, std::vector<int64_t>> qualityNumDic;

  // The cell count for n entries.
  static int32_t CellCount(int32_t entries);

  void Start() override;
  void SetData();
  // Shows the tab once the grid has measured itself (a later frame); with
  // isJumpDown the grid then scrolls to its last line.
  framework::Task<void> OnClick(data::Table::ItemType type, bool isJumpDown);
  void OpenSelect();
  void CloseSelect();
  // Toggles one piece; true when it is selected now.
  bool SelectItem(int64_t uuid, data::Table::Quality quality);
  void SelectQuality(data::Table::Quality quality);
  void DecomposeAll();
  void OnClose() override;

 private:
  void MoveSelectButton(float x);
  void RefreshGrid();
  void ShowPageButtons(int32_t index);
  void RedrawToggles();
  void DecomposeSelected();
};

}  // namespace lobby
