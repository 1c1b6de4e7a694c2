#pragma once
// One cell of the backpack grid: a material stack, a gear piece (level, equipped
// and lock marks), its multi-select marks, or an empty cell (a buy mark past the
// capacity). The grid tells the cell which entry of the page's list it shows.
#include <cstdint>
#include <optional>

#include "data/save/backpack_info.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "framework/scroll/infinite_scroll_rect.h"
#include "ui/base/ui_button.h"

namespace ui {
class ItemDetailsPopRef;
}

namespace lobby {

class BackPackItemLogic;

class BackPackItemRef : public framework::UIBehaviour, public framework::IInfiniteScrollHandle {
 public:
  engine::Ref<ui::UIButton> button;
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Image> outLine;
  engine::Ref<engine::GameObject> yzb;
  engine::Ref<engine::Text> numT;
  engine::Ref<engine::GameObject> buzu;
  engine::Ref<engine::GameObject> goumai;
  engine::Ref<engine::GameObject> gou;
  engine::Ref<engine::GameObject> suo;
  engine::Ref<engine::GameObject> suoIcon;
  engine::Ref<engine::GameObject> equipObj;
  engine::Ref<BackPackItemLogic> logic;

  void OnCreate() override;
  void Visible(int32_t index) override;
  void Invisible(int32_t) override {}
};

class BackPackItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<BackPackItemRef> viewRef;
  // The entry shown; none for an empty cell.
  std::optional<data::ItemInfo> itemInfo;

  void SetData(int32_t index);
  void OnEquipClick();
  void OnItemClick();
  void OnSelectClick();
  void OnAddBackPack();
  // The item details popup's use action: opens a chest.
  static void ItemUse(ui::ItemDetailsPopRef* pop);

 private:
  void OnClickDo(void (BackPackItemLogic::*action)());
};

}  // namespace lobby
