#pragma once
// The item details popup (UIType 35 "道具详情弹窗"): one material or prop with its
// frame, icon, name, description and count, and a use button for usable props when
// the caller gives a use action (the backpack does).
//
//   auto* view = framework::UIManager::Open<ui::ItemDetailsPopRef>(framework::UIType::道具详情弹窗);
//   view->logic->OpenPlane(true, true);
//   view->logic->SetData(info, useClick);  // useClick may be empty
#include <functional>

#include "data/save/backpack_info.h"
#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace ui {

class ItemDetailsPopLogic;

class ItemDetailsPopRef : public UIBaseRef {
 public:
  engine::Ref<engine::Text> nameT;
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Text> describeT;
  engine::Ref<engine::Text> numT;
  engine::Ref<engine::GameObject> buttonPanel;
  engine::Ref<UIButton> useButton;
  engine::Ref<ItemDetailsPopLogic> logic;
  void OnCreate() override;
};

class ItemDetailsPopLogic : public UIBaseLogic {
 public:
  using UseCall = std::function<void(ItemDetailsPopRef* view)>;

  engine::Ref<ItemDetailsPopRef> viewRef;
  const data::Table::PropDefine* propData = nullptr;
  data::ItemInfo equip;
  UseCall useClick;

  void Start() override;
  void SetData(const data::ItemInfo& equip, UseCall useClick);
  void UseClick();
  void OnClose() override;
};

}  // namespace ui
