/*
 * Fills the gift popup from one Store row and carries it through payment to the grant. SetData
 * stores the offer kind and row id, and Update and BuyClick read them later, so it has to run
 * before the countdown or the button mean anything. BuyClick pays at once in currency or starts a
 * real-money purchase that answers through a callback; both paths end in Granted. Closing
 * refreshes the home and store pages if they are open, because a purchase can change which offers
 * they show.
 */
#include "lobby/gift/gift_bag_panel.h"

#include "data/rules/backpack_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "lobby/common/currency_price.h"
#include "lobby/common/real_money.h"
#include "lobby/home/main_panel.h"
#include "lobby/store/gift_item.h"
#include "lobby/store/store.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(GiftBagPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "roleIconObj", &GiftBagPanelRef::roleIconObj);
  engine::SerializeField(b, "panel", &GiftBagPanelRef::panel);
  engine::SerializeField(b, "titleT", &GiftBagPanelRef::titleT);
  engine::SerializeField(b, "itemList", &GiftBagPanelRef::itemList);
  engine::SerializeField(b, "nameT", &GiftBagPanelRef::nameT);
  engine::SerializeField(b, "buyButton", &GiftBagPanelRef::buyButton);
  engine::SerializeField(b, "timeT", &GiftBagPanelRef::timeT);
  engine::SerializeField(b, "oPriceT", &GiftBagPanelRef::oPriceT);
  engine::SerializeField(b, "oPriceI", &GiftBagPanelRef::oPriceI);
  engine::SerializeField(b, "oPriceT2", &GiftBagPanelRef::oPriceT2);
  engine::SerializeField(b, "priceT", &GiftBagPanelRef::priceT);
  engine::SerializeField(b, "priceI", &GiftBagPanelRef::priceI);
  engine::SerializeField(b, "priceT2", &GiftBagPanelRef::priceT2);
  engine::SerializeField(b, "bgI", &GiftBagPanelRef::bgI);
  engine::SerializeField(b, "spriteList", &GiftBagPanelRef::spriteList);
});
VESK_REGISTER_TYPE(GiftBagPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(GiftBagPanelLogic);
UI_LOGIC_UPDATE(GiftBagPanelLogic);

namespace {

using data::Table::StoreDefine;
using data::Table::StoreType;

// Null stands both for tables that are not loaded and for an id without a row, so callers need one
// test.
const StoreDefine* Row(int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->FindStoreByid(id) : nullptr;
}

// What follows a paid purchase: the grant, then the hero's flying icon or the reward
// popup; the popup closes when it is still there.
void Granted(const StoreDefine& row, engine::Ref<GiftBagPanelLogic> popup) {
  // The grant runs before the popup is looked at, so its result does not depend on the popup still
  // being open.
  const StoreGrant::Result result = StoreGrant::Paid(row);
  GiftBagPanelRef* view = popup ? popup->viewRef.Get() : nullptr;
  if (result.hero != 0) {
    // The flight starts from the view, so without one a granted hero is added with no animation.
    // The reward popup in the other branch needs no view.
    if (view) StoreView::FlyToHeroes(view->transform()->position(), view->itemList);
  } else {
    StoreView::ShowReward(result.shown);
  }
  // Closing comes last because the flight above reads the view's position and item slots.
  if (popup) popup->CloseOnClick();
}

}  // namespace

void GiftBagPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void GiftBagPanelLogic::Start() {
  UIBaseLogic::Start();
  GiftBagPanelRef* view = viewRef.Get();
  if (!view || !view->buyButton) return;
  engine::Ref<GiftBagPanelLogic> self(this);
  // The listener tests self before the call, so a click that arrives after the logic has gone does
  // nothing.
  view->buyButton->AddOnClickListener([self] { if (self) self->BuyClick(); }, true);
}

std::string GiftBagPanelLogic::DiscountText(int32_t discount) {
  // A discount of 300 gives the translated word followed by "300%+". HeroGiftPanelLogic::SetData
  // uses this text too.
  return ui::LocalizedTextManager::Translation("超值", 42) + std::to_string(discount) + "%+";
}

void GiftBagPanelLogic::SetData(int32_t kind, int32_t rowId) {
  // Both are stored ahead of the view check, since Update and BuyClick work from these fields and
  // not from the arguments.
  storeType = kind;
  id = rowId;
  GiftBagPanelRef* view = viewRef.Get();
  if (!view) return;
  const auto type = static_cast<StoreType>(kind);
  const bool hero = type == StoreType::HeroGift;
  StoreView::Show(view->roleIconObj, hero);
  // The body sits at y -110 for a hero gift. The other kinds set it back to 0, so a popup filled a
  // second time does not keep the old offset.
  if (engine::GameObject* body = view->panel.Get()) body->transform()->SetLocalPosition({0, hero ? -110.0f : 0.0f, 0});
  // The index has to follow the order of spriteList. A kind outside these four gives -1, and an
  // index past the end of a short list is refused as well; in both cases the image keeps its
  // present sprite.
  const int background = hero                                ? 0
                         : type == StoreType::HeroFragmentGift ? 1
                         : type == StoreType::BoxGift          ? 2
                         : type == StoreType::GoldGift         ? 3
                                                               : -1;
  engine::Image* bg = view->bgI.Get();
  if (bg && background >= 0 && static_cast<size_t>(background) < view->spriteList.size()) {
    bg->SetSprite(view->spriteList[static_cast<size_t>(background)].Get());
  }
  const StoreDefine* row = Row(rowId);
  // Without a row the button is hidden and nothing below is filled in. A later call with a valid
  // row shows it again.
  StoreView::Show(view->buyButton, row != nullptr);
  if (!row) {
    engine::Debug::LogError("the gift offer has no Store row " + std::to_string(rowId));
    return;
  }
  StoreView::ShowContents(this, view->itemList, row->item, hero, "角色{0:00}", true);
  // A negative price id means real money; 0 and above is a currency item. BuyClick splits on the
  // same sign, so the two tests must agree, or the popup would show one kind of price and charge
  // another.
  const bool money = row->price.id < 0;
  // Each price has one label for money and one for currency. Both labels of a pair are set here,
  // so switching kinds leaves no old price on screen.
  StoreView::Show(view->priceT, money);
  StoreView::Show(view->oPriceT, money);
  StoreView::Show(view->priceT2, !money);
  StoreView::Show(view->oPriceT2, !money);
  if (money) {
    StoreView::SetText(view->oPriceT, RealMoney::PriceText(row->originalPrice.num));
    StoreView::SetText(view->priceT, RealMoney::PriceText(row->price.num));
  } else {
    // One icon serves both the original and the current price. It comes from the current price's
    // id, so the two are expected to be in the same currency.
    engine::Sprite* icon = StoreView::PropIcon(this, row->price.id);
    if (engine::Image* i = view->oPriceI.Get()) i->SetSprite(icon);
    if (engine::Image* i = view->priceI.Get()) i->SetSprite(icon);
    StoreView::SetText(view->oPriceT2, StoreView::Amount(row->originalPrice.num));
    StoreView::SetText(view->priceT2, StoreView::Amount(row->price.num));
  }
  StoreView::SetText(view->nameT, DiscountText(row->discount));
  StoreView::SetText(view->titleT, ui::LocalizedTextManager::Translation(GiftItemLogic::TitleKey(rowId), 42));
  // An offer that cannot be sold stays visible but its button does not react. BuyClick asks
  // Sellable again at the click.
  if (ui::UIButton* buy = view->buyButton.Get()) buy->SetInteractable(StoreGrant::Sellable(*row));
}

void GiftBagPanelLogic::Update() {
  GiftBagPanelRef* view = viewRef.Get();
  // Once closing has begun, the text is left alone and CloseOnClick is not called again from here.
  if (!view || closing()) return;
  const auto type = static_cast<StoreType>(storeType);
  // A hero gift has no countdown here, so it does not close itself either.
  if (type == StoreType::HeroGift) {
    StoreView::SetText(view->timeT, "");
    return;
  }
  // Seconds left: an end of 1000 at time 940 gives 60. At exactly 0 the popup is still open; it
  // closes on the first update where the value is below zero.
  const int64_t left = StoreGrant::OfferEnd(type) - framework::Time::GetTimestampNow();
  StoreView::SetText(view->timeT, ui::ToolControler::SecondToTimeStr(left, 0, "天") +
                                      ui::LocalizedTextManager::Translation("后礼包消失", 42));
  if (left < 0) CloseOnClick();
}

void GiftBagPanelLogic::BuyClick() {
  const StoreDefine* found = Row(id);
  if (!found || !StoreGrant::Sellable(*found)) return;
  // A copy, because the real-money answer can come long after this function has returned and the
  // callback needs the row's values then.
  const StoreDefine row = *found;
  engine::Ref<GiftBagPanelLogic> self(this);
  if (row.price.id >= 0) {
    // A payment that does not go through grants nothing and leaves the popup open.
    if (!CurrencyPrice::Pay(row.price)) return;
    Granted(row, self);
    return;
  }
  // This returns before the purchase is settled. The callback carries its own row and a reference
  // that Granted tests before using the popup.
  RealMoney::Buy(row, [row, self] { Granted(row, self); });
}

void GiftBagPanelLogic::OnClose() {
  if (GiftBagPanelRef* view = viewRef.Get()) view->Dispose();
  if (auto* home = framework::UIManager::GetActiveUI<MainPanelRef>(framework::UIType::主页界面)) {
    // SetData rebuilds the whole home page, and through OpenGiftPanel it can open the next offer
    // that is waiting. This happens on any close, bought or not.
    if (home->logic) home->logic->SetData();
  }
  if (auto* store = framework::UIManager::GetActiveUI<StoreRef>(framework::UIType::商城界面)) {
    if (store->logic) store->logic->UpGift();
  }
}

}  // namespace lobby
