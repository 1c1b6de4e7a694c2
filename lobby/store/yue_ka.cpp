/*
 * Draws a card block in one of three states (for sale, claimable today, already claimed) and
 * handles the single button that serves them. SetData alone chooses the state, from what
 * StoreHandle reports, and keeps a copy of the Store row in storeData for the click handlers.
 * OnBuyClick and OnReClick act on that copy and then call SetData again, so the block follows the
 * new state. While storeData is empty the block is hidden and both handlers do nothing.
 */
#include "lobby/store/yue_ka.h"

#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "lobby/common/real_money.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(YueKaRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "nameT", &YueKaRef::nameT);
  engine::SerializeField(b, "itemList", &YueKaRef::itemList);
  engine::SerializeField(b, "button", &YueKaRef::button);
  engine::SerializeField(b, "buyButton", &YueKaRef::buyButton);
  engine::SerializeField(b, "priceT", &YueKaRef::priceT);
  engine::SerializeField(b, "clickButton", &YueKaRef::clickButton);
  engine::SerializeField(b, "usedButton", &YueKaRef::usedButton);
  engine::SerializeField(b, "redPoint", &YueKaRef::redPoint);
});
VESK_REGISTER_TYPE(YueKaLogic, ui::UIBaseLogic);
UI_LOGIC_START(YueKaLogic);

using data::StoreHandle;
using data::Table::StoreType;

void YueKaRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void YueKaLogic::SetData(StoreType type) {
  YueKaRef* view = viewRef.Get();
  if (!view) return;
  const auto& config = data::ConfigHandle::Config();
  // Id 0 means no card: the lookup is skipped and the block ends up hidden, just as it does when
  // the row is missing from the config.
  const int32_t id = type == StoreType::YueKa2 ? 2000002 : type == StoreType::YueKa1 ? 2000001 : 0;
  const data::Table::StoreDefine* row = id && config ? config->FindStoreByid(id) : nullptr;
  storeData = row ? std::optional(*row) : std::nullopt;
  if (!row) {
    StoreView::Show(view->gameObject(), false);
    return;
  }
  StoreView::Show(view->gameObject(), true);
  StoreView::ShowContents(this, view->itemList, row->item, false, "");
  ui::UIButton* button = view->button.Get();
  // Buying and claiming share this button, so the old handler goes before a new one is added.
  // Otherwise the buy handler could stay on after a purchase. A card already claimed today is left
  // with no handler.
  if (button) button->onClick.RemoveAllListeners();
  StoreView::Show(view->redPoint, false);
  engine::Ref<YueKaLogic> self(this);
  if (StoreHandle::GetHaveYK(type)) {
    ui::LocalizedTextManager::TranslationLasting(
        view->nameT.Get(), "[" + row->txet + "]([剩天])",
        std::vector<std::string>{std::to_string(StoreHandle::GetYueKaNum(type))}, 42);
    StoreView::Show(view->buyButton, false);
    const bool claimable = StoreHandle::GetCanRe(type);
    StoreView::Show(view->clickButton, claimable);
    StoreView::Show(view->usedButton, !claimable);
    StoreView::Show(view->redPoint, claimable);
    if (claimable && button) button->AddOnClickListener([self] { if (self) self->OnReClick(); }, true);
    return;
  }
  ui::LocalizedTextManager::TranslationLasting(view->nameT.Get(), "[" + row->txet + "](30[天])", {}, 42);
  StoreView::Show(view->buyButton, true);
  StoreView::SetText(view->priceT, RealMoney::PriceText(row->price.num));
  StoreView::Show(view->clickButton, false);
  StoreView::Show(view->usedButton, false);
  if (button) button->AddOnClickListener([self] { if (self) self->OnBuyClick(); }, true);
}

void YueKaLogic::OnBuyClick() {
  if (!storeData) return;
  // The row is copied into the callback because the payment can finish after storeData has changed
  // or the block is gone.
  const data::Table::StoreDefine row = *storeData;
  engine::Ref<YueKaLogic> self(this);
  RealMoney::Buy(row, [row, self] {
    // The grant stands outside the check of self: paid goods are given even if the block was
    // destroyed meanwhile, and only the redraw needs it alive.
    StoreGrant::Paid(row);
    if (self) self->SetData(row.type);
  });
}

void YueKaLogic::OnReClick() {
  if (!storeData) return;
  const data::Table::StoreDefine row = *storeData;
  // Asked again at the click, since the state may have changed after the button was drawn.
  if (StoreHandle::GetCanRe(row.type)) {
    StoreHandle::ReYueKa(row.type);
    std::vector<data::Table::Item> shown;
    for (const data::Table::Item& item : row.item) {
      // Only items for which GrantItem returns a value are listed in the popup.
      if (std::optional<data::Table::Item> s = StoreGrant::GrantItem(item)) shown.push_back(*s);
    }
    StoreView::ShowReward(shown);
  }
  // Also runs when the claim was refused, so an outdated button is redrawn.
  SetData(row.type);
}

void YueKaLogic::OnClose() {
  if (YueKaRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
