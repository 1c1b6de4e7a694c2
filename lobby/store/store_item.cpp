/*
 * Shows one good of the store and sells it. SetData fills the cell from the good's row, and for a
 * daily good SetDaily must come first, because the price block asks Bought, which reads the place
 * and draw kept there. A click enters the member BuyClick, which checks the backpack and the sale,
 * then calls the static BuyClick, directly or as the reward of an advert. The static one checks a
 * daily good again, takes the price, grants, and redraws the daily goods through the open store
 * page.
 */
#include "lobby/store/store_item.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "lobby/common/currency_price.h"
#include "lobby/common/real_money.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/store/store.h"
#include "lobby/store/store_advert.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"
#include "ui/items/item_details_pop.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(StoreItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "nameT", &StoreItemRef::nameT);
  engine::SerializeField(b, "bgI", &StoreItemRef::bgI);
  engine::SerializeField(b, "iconI", &StoreItemRef::iconI);
  engine::SerializeField(b, "outlineI", &StoreItemRef::outlineI);
  engine::SerializeField(b, "numT", &StoreItemRef::numT);
  engine::SerializeField(b, "priceI", &StoreItemRef::priceI);
  engine::SerializeField(b, "priceT", &StoreItemRef::priceT);
  engine::SerializeField(b, "buy", &StoreItemRef::buy);
  engine::SerializeField(b, "buyButton", &StoreItemRef::buyButton);
  engine::SerializeField(b, "freeButton", &StoreItemRef::freeButton);
  engine::SerializeField(b, "infoButton", &StoreItemRef::infoButton);
  engine::SerializeField(b, "redPoint", &StoreItemRef::redPoint);
});
VESK_REGISTER_TYPE(StoreItemLogic, framework::WorkBehaviour);
UI_LOGIC_START(StoreItemLogic);

namespace {

using data::Table::Item;
using data::Table::ItemType;
using data::Table::StoreType;

bool IsDaily(StoreType type) { return type == StoreType::DailyPackFree || type == StoreType::DailyPack; }

// Whether the good at that place of that draw of the day's list is still for sale.
bool OnSale(int32_t index, data::ListDraw draw) {
  // A place means something only within its own draw. After a new draw the same place may hold
  // another good, so a good from an old draw counts as no longer for sale.
  if (draw != data::StoreHandle::GetDailyPackDraw()) return false;
  const std::vector<data::StoreItem> pack = data::StoreHandle::GetDailyPack();
  // The range is tested before the entry is read: in a list of three, places -1 and 3 answer
  // false.
  return index >= 0 && static_cast<size_t>(index) < pack.size() && !pack[static_cast<size_t>(index)].isBuy;
}

void RefreshDailyGoods() {
  // With the store page closed there is nothing to redraw, and the sale itself does not need it.
  if (auto* store = framework::UIManager::GetActiveUI<StoreRef>(framework::UIType::商城界面)) {
    if (store->logic) store->logic->UpDailyPack();
  }
}

}  // namespace

void StoreItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void StoreItemLogic::Start() {
  StoreItemRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<StoreItemLogic> self(this);
  // Both buttons run the same click. Whether an advert or a price follows is decided by the row's
  // type, not by the button pressed.
  for (ui::UIButton* button : {view->freeButton.Get(), view->buyButton.Get()}) {
    if (button) button->AddOnClickListener([self] { if (self) self->BuyClick(); }, true);
  }
}

void StoreItemLogic::SetDaily(int32_t index, data::ListDraw draw) {
  packIndex = index;
  packDraw = draw;
}

void StoreItemLogic::SetData(const data::StoreItem& good) {
  data = good;
  if (!data.data) return;
  const data::Table::StoreDefine& row = *data.data;
  // Only these four types take their name, picture and amount from the first item. Other rows get
  // just the price block and the advert look.
  const bool goods = row.type == StoreType::DailyPackFree || row.type == StoreType::DailyPack ||
                     row.type == StoreType::Diamond || row.type == StoreType::Gold;
  if (goods && !row.item.empty()) {
    const Item& first = row.item.front();
    if (first.type == ItemType::Material) {
      UpItem(first.id);
    } else if (data::BackpackHandle::IsEquipmentType(first.type)) {
      UpEquip(first.id);
    }
  }
  UpPrice(row.price);
  if (StoreItemRef* view = viewRef.Get()) StoreView::AdvertLook(view->freeButton.Get(), data::StoreHandle::GetCloseAd());
}

// Reads the row's first item without a test of its own, so call it only for a row with items, as
// SetData does.
void StoreItemLogic::UpItem(int32_t id) {
  StoreItemRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  const auto* prop = config ? config->FindPropByid(id) : nullptr;
  if (!view || !prop || !data.data) return;
  const data::Table::StoreDefine& row = *data.data;
  const bool ownName = row.type == StoreType::Diamond || row.type == StoreType::Gold;
  // Diamond and gold goods carry their own name in the row, while daily goods use the prop's name.
  ui::LocalizedTextManager::TranslationLasting(view->nameT.Get(), "[" + (ownName ? row.txet : prop->txt) + "]", {}, 42);
  if (engine::Image* bg = view->bgI.Get()) bg->SetSprite(ui::UIReadImage::ReadQualitIco(this, prop->quality));
  if (engine::Image* icon = view->iconI.Get()) {
    // The row's own icon wins, and the prop's icon stands in when the row names none.
    icon->SetSprite(ui::UIReadImage::ReadUISprite(this, row.icon.empty() ? prop->icon : row.icon));
  }
  StoreView::Show(view->outlineI, false);
  StoreView::SetText(view->numT, StoreView::Amount(row.item.front().num));
  if (ui::UIButton* info = view->infoButton.Get()) {
    engine::Ref<StoreItemLogic> self(this);
    info->AddOnClickListener([self] { if (self) self->ItemInfo(); }, true);
  }
}

void StoreItemLogic::UpEquip(int32_t id) {
  StoreItemRef* view = viewRef.Get();
  if (!view) return;
  const data::Table::EquipmentDefine* kind =
      StoreView::ShowEquip(this, id, view->bgI.Get(), view->iconI.Get(), view->outlineI.Get());
  if (kind) ui::LocalizedTextManager::TranslationLasting(view->nameT.Get(), "[" + kind->txt + "]", {}, 42);
  // Equipment shows no amount, so this clears the one a material shown earlier in the same cell
  // would have left.
  StoreView::SetText(view->numT, "");
  if (ui::UIButton* info = view->infoButton.Get()) {
    engine::Ref<StoreItemLogic> self(this);
    info->AddOnClickListener([self] { if (self) self->EquipInfo(); }, true);
  }
}

// The price's id picks the look: 0 is free and shows the free button, -1 is real money with a text
// from RealMoney, and any other id is a currency prop with its icon and amount.
void StoreItemLogic::UpPrice(const Item& price) {
  StoreItemRef* view = viewRef.Get();
  if (!view) return;
  const bool bought = Bought();
  if (price.id != 0) {
    StoreView::Show(view->buyButton, true);
    StoreView::Show(view->freeButton, false);
    StoreView::Show(view->redPoint, false);
    if (price.id == -1) {
      StoreView::SetText(view->priceT, RealMoney::PriceText(price.num));
    } else {
      if (engine::Image* icon = view->priceI.Get()) icon->SetSprite(StoreView::PropIcon(this, price.id));
      StoreView::SetText(view->priceT, StoreView::Amount(price.num));
    }
  } else {
    StoreView::Show(view->buyButton, false);
    StoreView::Show(view->freeButton, true);
    // The red point marks only a free good that can still be taken.
    StoreView::Show(view->redPoint, !bought);
  }
  StoreView::Show(view->buy, bought);
  // A bought good keeps its buttons, but they sell it no more.
  for (ui::UIButton* button : {view->freeButton.Get(), view->buyButton.Get()}) {
    if (button) button->SetInteractable(!bought);
  }
}

void StoreItemLogic::ItemInfo() {
  if (!data.data || data.data->item.empty()) return;
  if (auto* popup = OpenPage<ui::ItemDetailsPopRef>(framework::UIType::道具详情弹窗)) {
    data::ItemInfo info;
    info.id = data.data->item.front().id;
    info.num = data.data->item.front().num;
    popup->SetData(info, nullptr);
  }
}

void StoreItemLogic::EquipInfo() {
  // The equipment details popup shows the piece only: it comes with the backpack's pages.
  engine::Debug::LogWarning("the equipment details of a good are not shown");
}

// The isBuy flag is the copy taken in SetData and may be out of date, so a daily good is also
// looked up in the current list. One from an old draw counts as bought too.
bool StoreItemLogic::Bought() const {
  if (data.isBuy) return true;
  if (!data.data || !IsDaily(data.data->type)) return false;
  return !OnSale(packIndex, packDraw);
}

void StoreItemLogic::BuyClick() {
  if (!data.data) return;
  const data::Table::StoreDefine& row = *data.data;
  const ItemType firstType = row.item.empty() ? ItemType::None : row.item.front().type;
  // Asked before the advert and the price, so a full backpack costs the player neither.
  if (data::RoleHandle::CheckBackPackFull(firstType)) {
    ui::ToolControler::CreatTips(ui::LocalizedTextManager::Translation("背包已满", 42));
    return;
  }
  // Until its renewal a bought good is sold no more, whichever button is pressed.
  if (Bought()) {
    // The cell may show an older state than the list, so the goods are redrawn instead of sold.
    RefreshDailyGoods();
    return;
  }
  // Copies are taken because the sale may outlive this cell or see it filled with another good:
  // the advert answers later, and a redraw can call SetData again.
  const data::StoreItem good = data;
  const int32_t index = packIndex;
  const data::ListDraw draw = packDraw;
  if (row.type != StoreType::DailyPackFree) {
    BuyClick(good, index, draw);
    return;
  }
  // The callback captures the copies and not this logic, so the good is still granted after the
  // page has closed.
  StoreAdvert::Watch("每日免费礼包", "每日免费礼包广告", [good, index, draw] { BuyClick(good, index, draw); });
}

void StoreItemLogic::BuyClick(const data::StoreItem& good, int32_t index, data::ListDraw draw) {
  if (!good.data || good.data->item.empty()) return;
  const data::Table::StoreDefine& row = *good.data;
  // The day's list may have been drawn again, or the good sold, while the advert played. Testing
  // before the price and the grant keeps one place from being sold twice in a draw.
  if (IsDaily(row.type) && !OnSale(index, draw)) {
    RefreshDailyGoods();
    return;
  }
  const Item& price = row.price;
  // Real money, id -1, is left to RealMoney below, and a price of 0 or less skips Pay. When Pay
  // refuses, the sale ends before anything is granted.
  if (price.id != -1 && price.num > 0 && !CurrencyPrice::Pay(price)) return;
  const Item first = row.item.front();
  switch (row.type) {
    case StoreType::DailyPackFree:
    case StoreType::DailyPack: {
      if (data::BackpackHandle::IsEquipmentType(first.type)) {
        // The good's own entries go with the piece, whereas StoreGrant passes the id alone.
        data::BackpackHandle::AddNewEquipment(first.id, good.entries);
      } else {
        data::ItemInfo info;
        info.id = first.id;
        info.num = first.num;
        data::BackpackHandle::AddItemByType(first.type, info);
      }
      // The sale is recorded before the redraw below, so that the redraw already finds this good
      // bought.
      data::StoreHandle::BuyDailyPack(index, draw);
      StoreView::ShowReward({first});
      RefreshDailyGoods();
      break;
    }
    case StoreType::Diamond:
      // Nothing is granted on this line itself: the grant sits in the callback, which has its own
      // copy of the row and so can run after this function has returned.
      RealMoney::Buy(row, [row] { StoreView::ShowReward(StoreGrant::Paid(row).shown); });
      break;
    case StoreType::Gold:
      // The price was already taken above. The popup is skipped when GrantItem has nothing to
      // list.
      if (std::optional<Item> shown = StoreGrant::GrantItem(first)) StoreView::ShowReward({*shown});
      break;
    default:
      break;
  }
}

}  // namespace lobby
