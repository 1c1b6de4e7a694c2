#pragma once
// A gear slot of the hero details page and of its presets: the piece in the slot
// (frame, icon, outline, level) or the empty slot's placeholder, and a tap that runs
// the slot's current click with its uuid and kind.
#include <cstdint>
#include <functional>

#include "data/tables/enums.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_button.h"

namespace lobby {

class EquipmentItemLogic;

class EquipmentItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Image> outlineI;
  engine::Ref<ui::UIButton> button;
  engine::Ref<engine::Text> levelT;
  engine::Ref<EquipmentItemLogic> logic;
  void OnCreate() override;
};

class EquipmentItemLogic : public framework::WorkBehaviour {
 public:
  using Click = std::function<void(int64_t uuid, data::Table::ItemType type)>;

  engine::Ref<EquipmentItemRef> viewRef;
  Click click;
  // 0 for an empty slot, also once the piece is gone.
  int64_t equipmentUUID = 0;
  data::Table::ItemType type = data::Table::ItemType::None;

  void Start();
  void SetData(data::Table::ItemType type, int64_t equipmentUUID, int32_t bgType, Click click);
  void UpAction(Click click) { this->click = std::move(click); }
  void OnClick();
};

}  // namespace lobby
