/*
 * Shows a piece of gear beside its newly drawn version and stores the new one only if the player
 * confirms. SetData fills both sides and remembers the drawn piece, OnClick writes that piece to
 * the backpack, and OnClose refreshes the details popup if it is still open.
 */
#include "lobby/equipment/equipment_training_details_pop.h"

#include "data/rules/backpack_handle.h"
#include "framework/ui/ui_manager.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(EquipmentTrainingDetailsPopRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "equipObjList", &EquipmentTrainingDetailsPopRef::equipObjList);
  engine::SerializeField(b, "sureButton", &EquipmentTrainingDetailsPopRef::sureButton);
  engine::SerializeField(b, "clsButton", &EquipmentTrainingDetailsPopRef::clsButton);
});
VESK_REGISTER_TYPE(EquipmentTrainingDetailsPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(EquipmentTrainingDetailsPopLogic);

void EquipmentTrainingDetailsPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void EquipmentTrainingDetailsPopLogic::Start() {
  UIBaseLogic::Start();
  EquipmentTrainingDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  // Both listeners capture this Ref and test it before calling into the logic.
  engine::Ref<EquipmentTrainingDetailsPopLogic> self(this);
  if (ui::UIButton* b = view->sureButton.Get()) b->AddOnClickListener([self] { if (self) self->OnClick(); }, true);
  if (ui::UIButton* b = view->clsButton.Get()) b->AddOnClickListener([self] { if (self) self->CloseOnClick(); }, true);
}

void EquipmentTrainingDetailsPopLogic::SetData(const data::ItemInfo& originalEquip, const data::ItemInfo& drawn) {
  // Stored before the view is checked, because OnClick saves this copy and not what is displayed.
  newEquip = drawn;
  EquipmentTrainingDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  UpEquip(this, view->equipObjList, originalEquip, 0);
  itemType = UpEquip(this, view->equipObjList, drawn, 1);
}

void EquipmentTrainingDetailsPopLogic::OnClick() {
  // The piece must be stored before closing: OnClose makes the details popup read the stored piece
  // again, and it has to find the new affixes.
  data::BackpackHandle::AddNewEquipment(newEquip);
  CloseOnClick();
}

void EquipmentTrainingDetailsPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (EquipmentTrainingDetailsPopRef* view = viewRef.Get()) view->Dispose();
  auto* details = framework::UIManager::GetActiveUI<EquipmentDetailsPopRef>(framework::UIType::装备详情弹窗);
  if (EquipmentDetailsPopLogic* l = details ? details->logic.Get() : nullptr) {
    // Hands the popup its own three actions back, so its buttons keep doing what its caller chose.
    l->SetData(l->equip, l->equipClick, l->levelUpClick, l->decomposeClick, false);
  }
}

}  // namespace lobby
