/*
 * Fills the popup from one item and passes the player's use click back to the caller. SetData
 * keeps the item and the caller's action, finds the Prop row and writes sprites and texts into the
 * view. Start has already wired the button to UseClick, which runs whatever action was stored
 * last. The logic reaches its widgets through viewRef and checks each pointer, so a widget left
 * unset is skipped.
 */
#include "ui/items/item_details_pop.h"

#include "data/tables/config_handle.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(ItemDetailsPopRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "nameT", &ItemDetailsPopRef::nameT);
  engine::SerializeField(b, "bgI", &ItemDetailsPopRef::bgI);
  engine::SerializeField(b, "iconI", &ItemDetailsPopRef::iconI);
  engine::SerializeField(b, "describeT", &ItemDetailsPopRef::describeT);
  engine::SerializeField(b, "numT", &ItemDetailsPopRef::numT);
  engine::SerializeField(b, "buttonPanel", &ItemDetailsPopRef::buttonPanel);
  engine::SerializeField(b, "useButton", &ItemDetailsPopRef::useButton);
});
VESK_REGISTER_TYPE(ItemDetailsPopLogic, UIBaseLogic);
UI_LOGIC_START(ItemDetailsPopLogic);

void ItemDetailsPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void ItemDetailsPopLogic::Start() {
  UIBaseLogic::Start();
  engine::Ref<ItemDetailsPopLogic> self(this);
  if (ItemDetailsPopRef* view = viewRef.Get()) {
    // The listener holds a Ref and tests it, so a click that arrives after the logic is gone does
    // nothing.
    if (UIButton* b = view->useButton.Get()) b->AddOnClickListener([self] { if (self) self->UseClick(); }, true);
  }
}

void ItemDetailsPopLogic::SetData(const data::ItemInfo& info, UseCall use) {
  equip = info;
  useClick = std::move(use);
  const auto& config = data::ConfigHandle::Config();
  // Points into the config table rather than holding a copy; null when there is no config or no
  // row for the id.
  propData = config ? config->GetPropByid(info.id) : nullptr;
  ItemDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  // Needs an action, a row and use == 1 together: a usable prop opened with an empty action shows
  // neither the button nor its panel.
  bool usable = useClick && propData && propData->use == 1;
  if (UIButton* b = view->useButton.Get()) b->gameObject()->SetActive(usable);
  if (engine::GameObject* panel = view->buttonPanel.Get()) panel->SetActive(usable);
  // Written before the row check below, so the count is right even for an id without a row.
  if (engine::Text* t = view->numT.Get()) t->SetText(ToolControler::CurrencyConversion(info.num, true, false));
  if (!propData) return;  // the table logged the missing row
  if (engine::Image* i = view->bgI.Get()) i->SetSprite(UIReadImage::ReadQualitIco(this, propData->quality));
  if (engine::Image* i = view->iconI.Get()) i->SetSprite(UIReadImage::ReadUISprite(this, propData->icon));
  if (engine::Text* t = view->nameT.Get()) t->SetText(LocalizedTextManager::Translation(propData->txt, 42));
  if (engine::Text* t = view->describeT.Get()) t->SetText(LocalizedTextManager::Translation(propData->describe, 42));
}

void ItemDetailsPopLogic::UseClick() {
  // Runs a copy, because the action may call SetData or close the popup and so replace or destroy
  // useClick while it is running.
  if (UseCall call = useClick) call(viewRef.Get());
}

void ItemDetailsPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (ItemDetailsPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace ui
