/*
 * Fills the panel's gift cards from a fixed list of store rows and sells those rows for real
 * money. SetData pairs card and row id by position and hands the pair to UpInfo, which reuses the
 * card's own ShowRow for the look and puts Buy behind its click in place of the offer popup. Buy
 * leaves the payment to RealMoney and grants the row in the callback, so nothing is given before
 * that callback runs. A card's logic must exist before it is filled, and LogicOf sees to that.
 */
#include "lobby/store/audit_panel.h"

#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "framework/ui/ui_manager.h"
#include "lobby/common/real_money.h"
#include "lobby/home/main_panel.h"
#include "lobby/store/store.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(AuditPanelRef, ui::UIBaseRef,
                        [](auto& b) { engine::SerializeField(b, "giftList", &AuditPanelRef::giftList); });
VESK_REGISTER_TYPE(AuditPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(AuditPanelLogic);

namespace {

engine::GameObject* ParentOf(GiftItemRef* card) {
  engine::Transform* parent = card ? card->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}

GiftItemLogic* LogicOf(GiftItemRef* card) {
  if (card && !card->logic) card->OnCreate();
  return card ? card->logic.Get() : nullptr;
}

}  // namespace

void AuditPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

AuditPanelLogic::AuditPanelLogic() {
  is_time_scale = true;
  isMask = true;
}

void AuditPanelLogic::SetData() {
  AuditPanelRef* view = viewRef.Get();
  if (!view) return;
  const auto& config = data::ConfigHandle::Config();
  for (size_t i = 0; i < view->giftList.size(); ++i) {
    GiftItemRef* card = view->giftList[i].Get();
    // A position past the end of showList hides its card quietly; an id that finds no row hides it
    // too and is logged.
    const data::Table::StoreDefine* row =
        i < showList.size() && config ? config->FindStoreByid(showList[i]) : nullptr;
    if (i < showList.size() && !row) engine::Debug::LogError("the review store has no row " + std::to_string(showList[i]));
    StoreView::Show(ParentOf(card), row != nullptr);
    if (row) UpInfo(card, *row);
  }
}

void AuditPanelLogic::UpInfo(GiftItemRef* card, const data::Table::StoreDefine& giftData) {
  GiftItemLogic* gift = LogicOf(card);
  if (!gift) return;
  StoreView::Show(card->gameObject(), true);
  gift->giftData = giftData;
  gift->ShowRow(giftData, false);
  // ShowRow has to run first, as it fills itemList; the large picture is then borrowed from the
  // first content cell.
  if (engine::Image* icon = card->iconI.Get(); icon && !card->itemList.empty() && card->itemList[0]) {
    if (engine::Image* first = card->itemList[0]->icon.Get()) icon->SetSprite(first->sprite());
  }
  engine::Ref<AuditPanelLogic> self(this);
  engine::Ref<GiftItemRef> cardRef(card);
  gift->click = [self, giftData, cardRef] {
    if (self) self->Buy(giftData, cardRef);
  };
  if (ui::UIButton* button = card->button.Get()) button->SetInteractable(StoreGrant::Sellable(giftData));
  if (auto* home = framework::UIManager::GetActiveUI<MainPanelRef>(framework::UIType::主页界面)) {
    if (home->logic) home->logic->SetData();
  }
  // UpGift keeps the carousel on its page, where the store's SetData would turn it back to the
  // first.
  if (auto* store = framework::UIManager::GetActiveUI<StoreRef>(framework::UIType::商城界面)) {
    if (store->logic) store->logic->UpGift();
  }
}

void AuditPanelLogic::Buy(const data::Table::StoreDefine& giftData, engine::Ref<GiftItemRef> card) {
  // Money is never taken for a hero the player owns already.
  if (!StoreGrant::Sellable(giftData)) return;
  RealMoney::Buy(giftData, [giftData, card] {
    const StoreGrant::Result result = StoreGrant::Paid(giftData);
    GiftItemRef* view = card.Get();
    // A granted hero gets the flying picture instead of the reward popup, and the button is tested
    // again because the hero may now be owned, which ends the sale.
    if (result.hero != 0) {
      engine::Image* icon = view && !view->itemList.empty() && view->itemList[0] ? view->itemList[0]->icon.Get() : nullptr;
      if (icon) StoreView::FlyToHeroes(icon->transform()->position(), icon->sprite());
      if (view && view->button) view->button->SetInteractable(StoreGrant::Sellable(giftData));
      return;
    }
    StoreView::ShowReward(result.shown);
  });
}

void AuditPanelLogic::OnClose() {
  if (AuditPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
