/*
 * Draws an item cell from either an item id or ready-made parts. The id overloads of SetData go
 * through ShowProp for the frame and icon, then through SetText for the count; the sprite overload
 * skips the table. Counts are shortened by Amount, so both sides of an owned/needed pair read
 * alike.
 */
#include "ui/items/item_item.h"

#include "data/tables/config_handle.h"
#include "engine/templates/serialized_field.h"
#include "ui/base/ui_pair.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(ItemItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "bgI", &ItemItemRef::bgI);
  engine::SerializeField(b, "icon", &ItemItemRef::icon);
  engine::SerializeField(b, "text", &ItemItemRef::text);
});
VESK_REGISTER_TYPE(ItemItemLogic, framework::WorkBehaviour);

void ItemItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  BindLogic(this, logic);
}

namespace {

std::string Amount(int64_t n) { return ToolControler::CurrencyConversion(n, true, false); }

}  // namespace

bool ItemItemLogic::ShowProp(int32_t itemID) {
  ItemItemRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  const data::Table::PropDefine* prop = config ? config->GetPropByid(itemID) : nullptr;
  // The view and the row are both checked before the first sprite is set, so a false result means
  // the frame and icon are untouched.
  if (!view || !prop) return false;
  if (engine::Image* bg = view->bgI.Get()) bg->SetSprite(UIReadImage::ReadQualitIco(this, prop->quality));
  if (engine::Image* i = view->icon.Get()) i->SetSprite(UIReadImage::ReadUISprite(this, prop->icon));
  return true;
}

void ItemItemLogic::SetText(const std::string& text) {
  if (ItemItemRef* view = viewRef.Get()) {
    if (engine::Text* t = view->text.Get()) t->SetText(text);
  }
}

void ItemItemLogic::SetData(int32_t itemID, int64_t num, int64_t maxNum) {
  ShowProp(itemID);
  // Only the owned part is coloured. The test is strict: 4 of 5 is red, 5 of 5 is green.
  SetText(std::string(num < maxNum ? "<color=red>" : "<color=green>") + Amount(num) + "</color>/" + Amount(maxNum));
}

void ItemItemLogic::SetData(int32_t itemID, int64_t num) {
  ShowProp(itemID);
  // Does not depend on ShowProp's result: an id without a row still gets its count.
  SetText(Amount(num));
}

void ItemItemLogic::SetData(const data::Table::Item& itemData) { SetData(itemData.id, itemData.num); }

void ItemItemLogic::SetData(engine::Sprite* icon, data::Table::Quality quality, const std::string& text) {
  if (ItemItemRef* view = viewRef.Get()) {
    // The frame still comes from the quality; the icon is the caller's sprite, used as given.
    if (engine::Image* bg = view->bgI.Get()) bg->SetSprite(UIReadImage::ReadQualitIco(this, quality));
    if (engine::Image* i = view->icon.Get()) i->SetSprite(icon);
  }
  SetText(text);
}

}  // namespace ui
