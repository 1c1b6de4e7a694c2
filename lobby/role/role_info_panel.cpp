/*
 * Runs the details page of one hero: its model preview, worn equipment, combined stats and loadout
 * presets, spread over three tabs. SetData stores the hero and redraws every part, then opens the
 * first tab. The tab decides what a click on an equipment slot does: ChangePageClick and
 * ChangeBackPack swap the slots' click actions, while UpEquip redraws the slots and leaves those
 * actions alone. Other screens reach the page through Open and call the Up methods after changing
 * the loadout.
 */
#include "lobby/role/role_info_panel.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/pool/object_management.h"
#include "framework/ui/ui_manager.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/lobby_bar/top_panel.h"
#include "lobby/role/role_panel.h"
#include "lobby/role/role_preview.h"
#include "ui/base/ui_pair.h"
#include "ui/common/tool_controler.h"

namespace lobby {

namespace {

using data::Table::FormatType;
using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;

// Cell i of equipmentList shows kSlots[i]; UpEquip and ChangeBackPack both rely on this pairing,
// so reordering either list puts pieces in the wrong cells.
constexpr ItemType kSlots[] = {ItemType::Weapon, ItemType::Medicine, ItemType::Necklace, ItemType::Ring};

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

// roleObj and renderTexture are not bound here, as RolePreview is handed them at run time.
VESK_REGISTER_TYPE_WITH(RoleInfoPanelRef, ui::UIBaseRef, [](auto& b) {
  using R = RoleInfoPanelRef;
  engine::SerializeField(b, "roleIcon", &R::roleIcon);
  engine::SerializeField(b, "roleCamera", &R::roleCamera);
  engine::SerializeField(b, "useButton", &R::useButton);
  engine::SerializeField(b, "useing", &R::useing);
  engine::SerializeField(b, "equipmentList", &R::equipmentList);
  engine::SerializeField(b, "attributesButton", &R::attributesButton);
  engine::SerializeField(b, "attributesPanel", &R::attributesPanel);
  engine::SerializeField(b, "attributesList", &R::attributesList);
  engine::SerializeField(b, "changeButton", &R::changeButton);
  engine::SerializeField(b, "equipPanel", &R::equipPanel);
  engine::SerializeField(b, "infiniteScrollRectUI", &R::infiniteScrollRectUI);
  engine::SerializeField(b, "presetButton", &R::presetButton);
  engine::SerializeField(b, "presetPanel", &R::presetPanel);
  engine::SerializeField(b, "presetList", &R::presetList);
});
VESK_REGISTER_TYPE(RoleInfoPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(RoleInfoPanelLogic);

void RoleInfoPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

#ifndef VESK_NO_DEV_TOOLS
// Development helper that adds one piece to the backpack for each EquipmentLevel row; it is left
// out of the build when VESK_NO_DEV_TOOLS is defined.
void RoleInfoPanelRef::JiSuan() {
  const auto& config = data::ConfigHandle::Config();
  if (!config) return;
  for (const auto& row : config->EquipmentLevel) data::BackpackHandle::AddNewEquipment(row.id);
}
#endif

// Opens nothing: it finds the page if it is already active and returns null otherwise, so callers
// have to test the result.
RoleInfoPanelLogic* RoleInfoPanelLogic::Open() {
  auto* page = UIManager::GetActiveUI<RoleInfoPanelRef>(UIType::角色详情界面);
  return page ? page->logic.Get() : nullptr;
}

int32_t RoleInfoPanelLogic::CellCount(int32_t pieces) {
  const int32_t n = std::max(kMinCells, pieces);
  // Integer division rounds up to whole lines so that the grid ends on a full one. With a kLine of
  // 4, for instance, 14 becomes 17 / 4 * 4 = 16, and 16 stays 16.
  return (n + kLine - 1) / kLine * kLine;
}

void RoleInfoPanelLogic::Start() {
  UIBaseLogic::Start();
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<RoleInfoPanelLogic> self(this);
  if (ui::UIButton* b = view->useButton.Get()) b->AddOnClickListener([self] { if (self) self->UseClick(); }, true);
  // The position in this array is the index handed to ChangePageClick, whose own tab and panel
  // arrays must keep the same order.
  const engine::Ref<ui::UIButton>* tabs[] = {&view->attributesButton, &view->changeButton, &view->presetButton};
  for (int32_t i = 0; i < 3; ++i) {
    if (ui::UIButton* b = tabs[i]->Get()) b->AddOnClickListener([self, i] { if (self) self->ChangePageClick(i); }, true);
  }
  RolePreview::Bind(view->renderTexture, view->roleCamera.Get(), view->roleIcon.Get());
}

// The order matters: config is set before UpRoleModel reads it, and ChangePageClick comes after
// UpEquip because it replaces the click actions that UpEquip passes along.
void RoleInfoPanelLogic::SetData(int32_t id) {
  roleID = id;
  const auto& tables = data::ConfigHandle::Config();
  const data::Table::RoleDefine* role = tables ? tables->FindRoleByid(id) : nullptr;
  if (role) {
    config = *role;
  } else {
    // Emptying config keeps the previous hero's row from being used; UpRoleModel then returns
    // early, while the other parts still refresh with the new id.
    config.reset();
    engine::Debug::LogError("hero details: no Role row " + std::to_string(id));
  }
  // Stays None until ChangeBackPack picks a type, since opening the first tab does not touch it.
  select = ItemType::None;
  UpSelect();
  UpRoleModel();
  UpEquip();
  UpAttributes();
  UpPreset();
  ChangePageClick(0);
  // Step 203 starts only from a running step 202. It points at the change tab, which
  // ChangePageClick(0) has just left clickable, or gets null if that button is missing.
  if (!data::RoleHandle::CheckNovice(2) && data::RoleHandle::GetRunNovice() == 202) {
    RoleInfoPanelRef* view = viewRef.Get();
    ui::UIButton* tab = view ? view->changeButton.Get() : nullptr;
    data::RoleHandle::Novice(203, tab ? tab->GetComponent<engine::RectTransform>() : nullptr);
  }
}

void RoleInfoPanelLogic::UpSelect() {
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view) return;
  // The use button and the in-use mark are opposites, so exactly one of them is meant to show.
  const bool selected = roleID == data::RoleHandle::GetUseRole();
  if (ui::UIButton* b = view->useButton.Get()) SetShown(b->gameObject(), !selected);
  SetShown(view->useing.Get(), selected);
}

void RoleInfoPanelLogic::UseClick() {
  // Has to come first: UpSelect reads the selected hero back from RoleHandle. The hero list and
  // the top bar are refreshed only if they are open.
  data::RoleHandle::SetUseRole(roleID);
  UpSelect();
  if (auto* list = UIManager::GetActiveUI<RolePanelRef>(UIType::角色界面); list && list->logic) list->logic->Up();
  if (auto* bar = UIManager::GetActiveUI<TopPanelRef>(UIType::顶部界面); bar && bar->logic) bar->logic->UpRoleIcon();
}

void RoleInfoPanelLogic::UpRoleModel() {
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view || !config) return;
  RolePreview::Show(view->roleObj, view->roleCamera.Get(), config->uiModel);
}

void RoleInfoPanelLogic::UpEquip() {
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view) return;
  for (size_t i = 0; i < view->equipmentList.size() && i < std::size(kSlots); ++i) {
    EquipmentItemRef* slot = view->equipmentList[i].Get();
    EquipmentItemLogic* l = slot ? slot->logic.Get() : nullptr;
    // Hands the slot its own current click action back, so a redraw from the preset tab or another
    // page does not change what a click does.
    if (l) l->SetData(kSlots[i], data::RoleHandle::GetRoleEquip(kSlots[i]), 0, l->click);
  }
}

void RoleInfoPanelLogic::UpAttributes() {
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view) return;
  std::optional<data::RoleCombineData> c = data::RoleHandle::GetRoleCombineData(roleID);
  // Without combined stats the texts keep whatever they showed before.
  if (!c) {
    engine::Debug::LogError("hero details: no combined stats for hero " + std::to_string(roleID));
    return;
  }
  // Values are matched to attributesList by position, so a new stat needs its text at the same
  // place in the view. Whole numbers are cast so that one table can hold them all; a float keeps
  // them exact up to 16,777,216.
  const std::pair<float, FormatType> values[] = {
      {static_cast<float>(c->hp), FormatType::F0},          {static_cast<float>(c->atk), FormatType::F0},
      {static_cast<float>(c->armor), FormatType::F0},       {c->move, FormatType::F0},
      {c->liferecovery, FormatType::F0},                    {static_cast<float>(c->projectileNum), FormatType::F0},
      {c->attackRange, FormatType::x100F1BF},               {c->duration, FormatType::x100F1BF},
      {c->pickingregion, FormatType::V},                    {c->cd, FormatType::x100F1BF},
      {c->luck, FormatType::x100F1BF},                      {c->projectileSpeed, FormatType::x100F1BF},
      {c->goldincrease, FormatType::x100F1BF},              {c->exincreased, FormatType::x100F1BF},
  };
  for (size_t i = 0; i < view->attributesList.size() && i < std::size(values); ++i) {
    if (engine::Text* t = view->attributesList[i].Get()) {
      t->SetText(ui::ToolControler::AttributesChanging(values[i].first, values[i].second, ""));
    }
  }
}

void RoleInfoPanelLogic::UpPreset() {
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view) return;
  for (const auto& row : view->presetList) {
    if (PresetItemLogic* l = row ? row->logic.Get() : nullptr) l->SetData();
  }
}

// Gives all slots the same action, unlike ChangeBackPack, which treats the slot of the selected
// type differently.
void RoleInfoPanelLogic::SetSlotClicks(const EquipmentItemLogic::Click& click) {
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view) return;
  for (const auto& slot : view->equipmentList) {
    if (EquipmentItemLogic* l = slot ? slot->logic.Get() : nullptr) l->UpAction(click);
  }
}

void RoleInfoPanelLogic::ChangePageClick(int32_t index) {
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view) return;
  const engine::Ref<ui::UIButton>* tabs[] = {&view->attributesButton, &view->changeButton, &view->presetButton};
  const engine::Ref<engine::GameObject>* panels[] = {&view->attributesPanel, &view->equipPanel, &view->presetPanel};
  for (int32_t i = 0; i < 3; ++i) {
    // The open tab's button is disabled, so it cannot be clicked again while its panel shows.
    if (ui::UIButton* b = tabs[i]->Get()) b->SetInteractable(i != index);
    // A panel shown the first time makes its scripts (the grid) then.
    if (engine::GameObject* panel = panels[i]->Get()) framework::ObjectManagement::SetActive(panel, i == index);
  }
  engine::Ref<RoleInfoPanelLogic> self(this);
  // The equipment tab always starts on weapons, and ChangeBackPack sets the slot clicks there. On
  // the other two tabs a click on any slot goes to ShowEquipInfo.
  if (index == 1) {
    ChangeBackPack(0, ItemType::Weapon);
  } else {
    SetSlotClicks([self](int64_t uuid, ItemType type) { if (self) self->ShowEquipInfo(uuid, type); });
  }
}

void RoleInfoPanelLogic::ShowEquipInfo(int64_t uuid, ItemType itemType) {
  if (uuid <= 0) {
    // An empty slot leads to the list of pieces that fit it. ChangePageClick(1) selects weapons,
    // so the ChangeBackPack call has to follow it: for an empty ring slot the grid is set up for
    // weapons first, then for rings.
    ChangePageClick(1);
    ChangeBackPack(0, itemType);
    return;
  }
  std::optional<data::ItemInfo> piece = data::BackpackHandle::GetItemInfoByUUID(itemType, uuid);
  if (!piece) return;
  if (auto* pop = OpenPage<EquipmentDetailsPopRef>(UIType::装备详情弹窗)) {
    // Here the popup gets equip and level-up actions, whereas a piece opened from a preset row
    // gets none.
    pop->SetData(*piece, EquipmentDetailsPopLogic::EquipAction(), EquipmentDetailsPopLogic::LevelUpAction(), nullptr,
                 false);
  }
}

// The uuid is unused; it is there because slot clicks pass a uuid and a type.
void RoleInfoPanelLogic::ChangeBackPack(int64_t, ItemType itemType) {
  select = itemType;
  RoleInfoPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<RoleInfoPanelLogic> self(this);
  for (size_t i = 0; i < view->equipmentList.size() && i < std::size(kSlots); ++i) {
    EquipmentItemLogic* l = view->equipmentList[i] ? view->equipmentList[i]->logic.Get() : nullptr;
    if (!l) continue;
    // The first click on a slot selects its type and a second one opens its piece. With Ring
    // selected, the ring slot shows details and the weapon slot switches the grid to weapons.
    if (kSlots[i] == select) {
      l->UpAction([self](int64_t uuid, ItemType type) { if (self) self->ShowEquipInfo(uuid, type); });
    } else {
      l->UpAction([self](int64_t uuid, ItemType type) { if (self) self->ChangeBackPack(uuid, type); });
    }
  }
  const auto count = static_cast<int32_t>(data::BackpackHandle::GetItemsByType(select).size());
  // The grid gets the padded cell count, not the number of pieces, so cell indexes can run past
  // the last piece; an empty backpack still fills at least kMinCells cells.
  if (framework::InfiniteScrollRectUIRef* grid = view->infiniteScrollRectUI.Get()) grid->Init(CellCount(count));
}

void RoleInfoPanelLogic::OnClose() {
  if (RoleInfoPanelRef* view = viewRef.Get()) {
    // The preview model is released while the view is still whole, because roleObj is read from
    // it; Dispose comes last.
    RolePreview::Release(view->roleObj);
    view->Dispose();
  }
}

}  // namespace lobby
