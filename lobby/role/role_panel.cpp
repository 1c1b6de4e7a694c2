/*
 * Keeps a sorted copy of the Role rows and drives the recycling list that shows them. Start sorts
 * once and sizes the grid to the row count; Up sorts again, because unlocking a hero moves its
 * row, then refreshes the grid and scrolls. UpWithAnimation wraps Up and lends it a hero id
 * through animID for that one pass.
 */
#include "lobby/role/role_panel.h"

#include <algorithm>

#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(RolePanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "infiniteScrollRectUI", &RolePanelRef::infiniteScrollRectUI);
});
VESK_REGISTER_TYPE(RolePanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(RolePanelLogic);

void RolePanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

// Owned heroes come first and ids rise within each group: with 2 and 4 owned out of 1 to 4, the
// order is 2, 4, 1, 3. Without a loaded config the list is empty.
std::vector<data::Table::RoleDefine> RolePanelLogic::SortedRoles() {
  std::vector<data::Table::RoleDefine> roles;
  if (const auto& config = data::ConfigHandle::Config()) roles = config->Role;
  std::stable_sort(roles.begin(), roles.end(), [](const auto& a, const auto& b) {
    const bool ownedA = data::RoleHandle::GetUnlocked(a.id), ownedB = data::RoleHandle::GetUnlocked(b.id);
    if (ownedA != ownedB) return ownedA;
    return a.id < b.id;
  });
  return roles;
}

void RolePanelLogic::Start() {
  UIBaseLogic::Start();
  list = SortedRoles();
  RolePanelRef* view = viewRef.Get();
  if (framework::InfiniteScrollRectUIRef* grid = view ? view->infiniteScrollRectUI.Get() : nullptr) {
    grid->Init(static_cast<int32_t>(list.size()));
  }
}

void RolePanelLogic::Up() {
  list = SortedRoles();
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& r) { return r.id == animID; });
  // With animID at -1, or an id that no row has, the index stays -1 and is still handed to MoveTo.
  const int32_t index = it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
  RolePanelRef* view = viewRef.Get();
  framework::InfiniteScrollRectUIRef* grid = view ? view->infiniteScrollRectUI.Get() : nullptr;
  if (!grid) return;
  grid->Refresh();
  grid->MoveTo(index);
}

void RolePanelLogic::UpWithAnimation(int32_t roleID) {
  // Set before Up, which searches for it, and cleared after, so a later refill finds no hero to
  // animate.
  animID = roleID;
  Up();
  animID = -1;
}

void RolePanelLogic::OnClose() {
  if (RolePanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
