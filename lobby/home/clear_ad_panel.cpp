/*
 * Offers the ad removal for real money and records it once paid. SetData shows the price and
 * BuyClick starts the purchase, both through the one row lookup in Product. The purchase callback
 * stores the result first, then closes the popup if it is still there and rebuilds the home page
 * if that is open.
 */
#include "lobby/home/clear_ad_panel.h"

#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "framework/ui/ui_manager.h"
#include "lobby/common/real_money.h"
#include "lobby/home/main_panel.h"
#include "ui/base/ui_pair.h"

namespace lobby {

namespace {

// Logs the missing row itself, so callers simply skip their work on null.
const data::Table::StoreDefine* Product() {
  const auto& config = data::ConfigHandle::Config();
  const auto* row = config ? config->FindStoreByid(ClearADPanelLogic::kProduct) : nullptr;
  if (!row) engine::Debug::LogError("the Store table has no ad-removal row 9999999");
  return row;
}

}  // namespace

VESK_REGISTER_TYPE_WITH(ClearADPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "priceT", &ClearADPanelRef::priceT);
  engine::SerializeField(b, "buyButton", &ClearADPanelRef::buyButton);
});
VESK_REGISTER_TYPE(ClearADPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(ClearADPanelLogic);

void ClearADPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void ClearADPanelLogic::Start() {
  UIBaseLogic::Start();
  engine::Ref<ClearADPanelLogic> self(this);
  if (ClearADPanelRef* view = viewRef.Get(); view && view->buyButton) {
    view->buyButton->AddOnClickListener([self] { if (self) self->BuyClick(); }, true);
  }
}

void ClearADPanelLogic::SetData() {
  ClearADPanelRef* view = viewRef.Get();
  const auto* row = Product();
  // Without a row or a label the text stays as the template has it.
  if (view && view->priceT && row) view->priceT->SetText(RealMoney::PriceText(row->price.num));
}

void ClearADPanelLogic::BuyClick() {
  const auto* row = Product();
  if (!row) return;
  engine::Ref<ClearADPanelLogic> self(this);
  // The callback needs nothing from the row, so it captures the popup's reference alone.
  RealMoney::Buy(*row, [self] {
    // Set outside the test on self, so a late answer still counts after the popup has gone.
    data::StoreHandle::SetCloseAd(true);
    if (self) self->CloseOnClick();
    if (auto* home = framework::UIManager::GetActiveUI<MainPanelRef>(framework::UIType::主页界面); home && home->logic) {
      home->logic->SetData();
    }
  });
}

void ClearADPanelLogic::OnClose() {
  if (ClearADPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
