#pragma once
// A cell of the hero details' backpack grid. With a piece in the slot, cell 0 takes
// it off and the other cells show the kind's other pieces; then transparent filler.
#include <cstdint>
#include <optional>

#include "data/save/backpack_info.h"
#include "data/tables/enums.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/ui_behaviour.h"
#include "framework/scroll/infinite_scroll_rect.h"
#include "ui/base/ui_button.h"

namespace lobby {

class SelectEquipItemRef : public framework::UIBehaviour, public framework::IInfiniteScrollHandle {
 public:
  engine::Ref<ui::UIButton> button;
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> icon;
  data::Table::ItemType selectType = data::Table::ItemType::None;
  engine::Ref<engine::Image> outlineI;
  engine::Ref<engine::Text> levelT;
  // The piece in the shown kind's slot, and this cell's piece.
  std::optional<data::ItemInfo> eq;
  std::optional<data::ItemInfo> equip;

  void Visible(int32_t index) override;
  void Invisible(int32_t) override {}
  void XieXiaClick();
  void ShowInfo();
};

}  // namespace lobby
