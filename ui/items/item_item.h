#pragma once
// The item cell: a quality frame, an icon and a text, filled with an item and a
// count. Placed on templates, or popped from the pool "道具Item".
#include <cstdint>
#include <string>

#include "data/tables/structures.h"
#include "engine/assets/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace ui {

class ItemItemLogic;

class ItemItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> text;
  engine::Ref<ItemItemLogic> logic;
  void OnCreate() override;
};

class ItemItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<ItemItemRef> viewRef;

  // Owned over needed: red while num is below maxNum, else green.
  void SetData(int32_t itemID, int64_t num, int64_t maxNum);
  void SetData(int32_t itemID, int64_t num);
  void SetData(const data::Table::Item& itemData);
  void SetData(engine::Sprite* icon, data::Table::Quality quality, const std::string& text);

 private:
  // Frame and icon of the item's Prop row; false (logged) without one.
  bool ShowProp(int32_t itemID);
  void SetText(const std::string& text);
};

}  // namespace ui
