/*
 * Fills one grid cell for the slot kind selected on the open hero details page and handles its
 * click. Visible rebuilds the cell from nothing each time, because the recycling list reuses cells
 * for other indices. It leaves the worn piece in eq and the cell's own piece in equip, and the
 * click handlers act on those copies until the next fill. Changes go to RoleHandle first, and the
 * page is then told to redraw.
 */
#include "lobby/role/select_equip_item.h"

#include <algorithm>
#include <vector>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "engine/templates/serialized_field.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "lobby/equipment/equipment_comparison_pop.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/role/role_info_panel.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

namespace {

// The take-off cell's sprite.
constexpr const char* kTakeOff = "角色(21)";

}  // namespace

VESK_REGISTER_TYPE_WITH(SelectEquipItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "button", &SelectEquipItemRef::button);
  engine::SerializeField(b, "bgI", &SelectEquipItemRef::bgI);
  engine::SerializeField(b, "icon", &SelectEquipItemRef::icon);
  engine::SerializeField(b, "outlineI", &SelectEquipItemRef::outlineI);
  engine::SerializeField(b, "levelT", &SelectEquipItemRef::levelT);
});

void SelectEquipItemRef::Visible(int32_t index) {
  // A recycled cell still has the click of its previous index. Filler cells add no new one, so
  // without this they would react as the piece they showed before.
  if (ui::UIButton* b = button.Get()) b->onClick.RemoveAllListeners();
  eq.reset();
  equip.reset();
  RoleInfoPanelLogic* page = RoleInfoPanelLogic::Open();
  if (!page) return;
  selectType = page->select;
  // A uuid above 0 means the slot is filled; this test decides whether cell 0 is the take-off
  // cell.
  const int64_t worn = data::RoleHandle::GetRoleEquip(selectType);
  engine::Ref<SelectEquipItemRef> self(this);
  // Binds a member function through a Ref, so a click after the cell is destroyed does nothing.
  auto setClick = [&](void (SelectEquipItemRef::*action)()) {
    if (ui::UIButton* b = button.Get()) {
      b->AddOnClickListener([self, action] { if (SelectEquipItemRef* c = self.Get()) (c->*action)(); }, true);
    }
  };
  if (worn > 0 && index == 0) {
    if (engine::Image* i = bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(page, data::Table::Quality::None));
    if (engine::Image* i = icon.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(page, kTakeOff));
    setClick(&SelectEquipItemRef::XieXiaClick);
    if (engine::Image* i = outlineI.Get()) i->gameObject()->SetActive(false);
    if (engine::Text* t = levelT.Get()) t->SetText("");
    return;
  }
  // The take-off cell pushes the pieces back by one: with a worn piece, cell 1 shows piece 0 and
  // cell 4 piece 3; with an empty slot, cell 4 shows piece 4.
  const int32_t entry = worn > 0 ? index - 1 : index;
  std::vector<data::ItemInfo> pieces = data::BackpackHandle::GetItemsByType(selectType);
  if (worn > 0) {
    // The worn piece is taken out before sorting, so it does not appear among its own
    // replacements. If the backpack no longer holds that uuid, eq stays empty and a click opens
    // the details instead of the comparison.
    auto it = std::find_if(pieces.begin(), pieces.end(), [&](const data::ItemInfo& p) { return p.uuid == worn; });
    if (it != pieces.end()) {
      eq = *it;
      pieces.erase(it);
    }
  }
  pieces = ui::ToolControler::BackPackSort(selectType, pieces);
  if (entry >= 0 && entry < static_cast<int32_t>(pieces.size())) {
    equip = pieces[static_cast<size_t>(entry)];
    // A piece whose id has no equipment row still gets a cell, with quality None and an empty
    // sprite name.
    const data::Table::EquipmentDefine* kind = data::BackpackHandle::GetEquipKind(equip->id);
    const data::Table::Quality quality = kind ? kind->quality : data::Table::Quality::None;
    if (engine::Image* i = bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(page, quality));
    if (engine::Image* i = icon.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(page, kind ? kind->icon : ""));
    setClick(&SelectEquipItemRef::ShowInfo);
    if (engine::Image* i = outlineI.Get()) {
      i->gameObject()->SetActive(true);
      i->SetSprite(ui::UIReadImage::ReadUISprite(page, kind ? kind->icon + "_outline" : ""));
      i->SetColor(ui::LocalizedTextManager::GetQualityColor(quality));
    }
    // The level is the last two digits of the id: 1203 shows as Lv.3.
    if (engine::Text* t = levelT.Get()) t->SetText(engine::Format("Lv.{0}", equip->id % 100));
  } else {
    if (engine::Image* i = bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(page, data::Table::Quality::None));
    if (engine::Image* i = icon.Get()) i->SetSprite(ui::UIReadImage::ReadNullIcon(page));
    if (engine::Image* i = outlineI.Get()) i->gameObject()->SetActive(false);
    if (engine::Text* t = levelT.Get()) t->SetText("");
  }
  // Entry 0 is the first cell after the take-off cell, if there is one. When the guide stands at
  // step 203 and CheckNovice(2) is false, this cell's rectangle is passed on for step 204.
  if (entry == 0 && !data::RoleHandle::CheckNovice(2) && data::RoleHandle::GetRunNovice() == 203) {
    data::RoleHandle::Novice(204, GetComponent<engine::RectTransform>());
  }
}

// Empties the slot by storing uuid 0. This happens before the page is looked up, so the
// attributes, slots and grid are redrawn from the new loadout.
void SelectEquipItemRef::XieXiaClick() {
  data::RoleHandle::SetRoleEquip(selectType, 0);
  if (RoleInfoPanelLogic* page = RoleInfoPanelLogic::Open()) {
    page->UpAttributes();
    page->UpEquip();
    page->ChangeBackPack(0, selectType);
  }
}

void SelectEquipItemRef::ShowInfo() {
  if (!equip) return;
  // With a piece worn, the click compares it with this one; with an empty slot it opens the
  // details with the equip and level-up actions.
  if (eq) {
    if (auto* pop = OpenPage<EquipmentComparisonPopRef>(framework::UIType::装备对比弹窗)) pop->SetData(*eq, *equip);
    return;
  }
  if (auto* pop = OpenPage<EquipmentDetailsPopRef>(framework::UIType::装备详情弹窗)) {
    pop->SetData(*equip, EquipmentDetailsPopLogic::EquipAction(), EquipmentDetailsPopLogic::LevelUpAction(), nullptr,
                 false);
  }
}

}  // namespace lobby
