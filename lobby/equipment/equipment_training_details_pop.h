#pragma once
// The re-roll result popup (UIType 23 "装备洗练对比弹窗"): the piece as it is (side
// 0) beside the newly drawn affixes (side 1). Keeping the new set writes it onto the
// stored piece; closing any other way keeps the old set. The paid re-roll is counted
// either way (before this popup opens).
#include <vector>

#include "data/save/backpack_info.h"
#include "data/tables/enums.h"
#include "engine/core/ref.h"
#include "lobby/equipment/equipment_comparison_pop.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class EquipmentTrainingDetailsPopLogic;

class EquipmentTrainingDetailsPopRef : public ui::UIBaseRef {
 public:
  std::vector<EquipmentComparisonPopRef::ComparisonItem> equipObjList;
  engine::Ref<ui::UIButton> sureButton;
  engine::Ref<ui::UIButton> clsButton;
  engine::Ref<EquipmentTrainingDetailsPopLogic> logic;
  void OnCreate() override;
};

class EquipmentTrainingDetailsPopLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<EquipmentTrainingDetailsPopRef> viewRef;
  data::Table::ItemType itemType = data::Table::ItemType::None;
  data::ItemInfo newEquip;

  void Start() override;
  void SetData(const data::ItemInfo& originalEquip, const data::ItemInfo& newEquip);
  // Keeps the new affixes.
  void OnClick();
  void OnClose() override;
};

}  // namespace lobby
