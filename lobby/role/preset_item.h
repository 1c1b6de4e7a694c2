#pragma once
// A loadout preset row of the hero details: its four slots, a button that stores the
// current loadout in it and one that puts it on.
#include <cstdint>
#include <vector>

#include "data/tables/enums.h"
#include "engine/core/ref.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "lobby/role/equipment_item.h"
#include "ui/base/ui_button.h"

namespace lobby {

class PresetItemLogic;

class PresetItemRef : public framework::UIBehaviour {
 public:
  int32_t index = 0;
  engine::Ref<ui::UIButton> saveButton;
  engine::Ref<ui::UIButton> useButton;
  std::vector<engine::Ref<EquipmentItemRef>> equipmentList;
  engine::Ref<PresetItemLogic> logic;
  void OnCreate() override;
};

class PresetItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<PresetItemRef> viewRef;

  void Start();
  void SetData();
  void SaveClick();
  // Puts every slot of the preset on; a piece that is gone leaves its slot as it is.
  void UseClick();
  // A filled slot shows its piece, without actions.
  void ShowEquipInfo(int64_t uuid, data::Table::ItemType itemType);
};

}  // namespace lobby
