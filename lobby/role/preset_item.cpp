/*
 * Shows one stored loadout in four slots and copies loadouts both ways between the preset and the
 * hero. Start wires the two buttons, and SetData reads the preset at the view's index afresh each
 * time, so no copy is kept here. SaveClick overwrites the preset and redraws the row. UseClick
 * writes the preset into the worn loadout and then refreshes the hero details page if it is open.
 */
#include "lobby/role/preset_item.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "engine/templates/serialized_field.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/role/role_info_panel.h"
#include "ui/base/ui_pair.h"

namespace lobby {

namespace {

using data::Table::ItemType;

// Cell i of equipmentList shows kSlots[i], so this order has to match the order of the cells in
// the view's list.
constexpr ItemType kSlots[] = {ItemType::Weapon, ItemType::Medicine, ItemType::Necklace, ItemType::Ring};

int64_t SlotOf(const data::RoleEquip& equip, ItemType type) {
  switch (type) {
    case ItemType::Weapon: return equip.weaponEquip.uuid;
    case ItemType::Medicine: return equip.medicineEquip.uuid;
    case ItemType::Necklace: return equip.necklaceEquip.uuid;
    case ItemType::Ring: return equip.ringEquip.uuid;
    default: return 0;
  }
}

}  // namespace

VESK_REGISTER_TYPE_WITH(PresetItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "index", &PresetItemRef::index);
  engine::SerializeField(b, "saveButton", &PresetItemRef::saveButton);
  engine::SerializeField(b, "useButton", &PresetItemRef::useButton);
  engine::SerializeField(b, "equipmentList", &PresetItemRef::equipmentList);
});
VESK_REGISTER_TYPE(PresetItemLogic, framework::WorkBehaviour);
UI_LOGIC_START(PresetItemLogic);

void PresetItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void PresetItemLogic::Start() {
  PresetItemRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<PresetItemLogic> self(this);
  if (ui::UIButton* b = view->saveButton.Get()) b->AddOnClickListener([self] { if (self) self->SaveClick(); }, true);
  if (ui::UIButton* b = view->useButton.Get()) b->AddOnClickListener([self] { if (self) self->UseClick(); }, true);
}

void PresetItemLogic::SetData() {
  PresetItemRef* view = viewRef.Get();
  if (!view) return;
  const data::RoleEquip preset = data::RoleHandle::GetPreset(view->index);
  engine::Ref<PresetItemLogic> self(this);
  // Stops at the shorter of the two lists; a cell without logic is skipped and does not shift the
  // types of the cells after it.
  for (size_t i = 0; i < view->equipmentList.size() && i < std::size(kSlots); ++i) {
    EquipmentItemLogic* slot = view->equipmentList[i] ? view->equipmentList[i]->logic.Get() : nullptr;
    if (!slot) continue;
    slot->SetData(kSlots[i], SlotOf(preset, kSlots[i]), 0,
                  [self](int64_t uuid, ItemType type) { if (self) self->ShowEquipInfo(uuid, type); });
  }
}

void PresetItemLogic::SaveClick() {
  PresetItemRef* view = viewRef.Get();
  if (!view) return;
  data::RoleHandle::SetPreset(view->index, data::RoleHandle::GetRoleEquip());
  SetData();
}

void PresetItemLogic::UseClick() {
  PresetItemRef* view = viewRef.Get();
  if (!view) return;
  const data::RoleEquip preset = data::RoleHandle::GetPreset(view->index);
  // An empty preset slot is not skipped here: it is passed on as uuid 0.
  for (ItemType type : kSlots) data::RoleHandle::SetRoleEquip(type, SlotOf(preset, type));
  if (RoleInfoPanelLogic* details = RoleInfoPanelLogic::Open()) {
    // UpEquip reads the loadout back, so this refresh has to follow the loop above. It keeps each
    // slot's current click action, so the open tab goes on working as before.
    details->UpAttributes();
    details->UpEquip();
  }
}

void PresetItemLogic::ShowEquipInfo(int64_t uuid, ItemType itemType) {
  if (uuid <= 0) return;
  std::optional<data::ItemInfo> piece = data::BackpackHandle::GetItemInfoByUUID(itemType, uuid);
  // A preset can still name a piece that the backpack no longer has; no popup opens then.
  if (!piece) return;
  if (auto* pop = OpenPage<EquipmentDetailsPopRef>(framework::UIType::装备详情弹窗)) {
    pop->SetData(*piece, nullptr, nullptr, nullptr, false);
  }
}

}  // namespace lobby
