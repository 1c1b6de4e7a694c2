#pragma once
// The hero list, page 1 of the lobby bar (UIType 25 "角色界面"): every hero of the
// Role table as a card (main_panel_role_select.h) in a recycling list, owned heroes
// first, then by id.
#include <cstdint>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/ref.h"
#include "framework/scroll/infinite_scroll_rect.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class RolePanelLogic;

class RolePanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<framework::InfiniteScrollRectUIRef> infiniteScrollRectUI;
  engine::Ref<RolePanelLogic> logic;
  void OnCreate() override;
};

class RolePanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<RolePanelRef> viewRef;
  // The Role rows in display order; list index = cell index.
  std::vector<data::Table::RoleDefine> list;
  // The hero whose card plays its appear animation at its next fill; -1 for none.
  int32_t animID = -1;

  // The display order: owned heroes first, each group by id.
  static std::vector<data::Table::RoleDefine> SortedRoles();

  void Start() override;
  void SetData() {}
  // Sorts again, refills the visible cards and scrolls to the card of animID.
  void Up();
  // Up with the appear animation on that hero's card.
  void UpWithAnimation(int32_t roleID);
  void OnClose() override;
};

}  // namespace lobby
