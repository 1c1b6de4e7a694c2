/*
 * Shows one gift offer on a card, counts its time down and opens its popup on a click. SetData
 * asks the rules whether the offer of the card's storeType runs, finds its row and passes it to
 * ShowRow, which draws price, title and contents and can also be called alone with a row from
 * elsewhere. SetData leaves its outcome in isOpen and giftData; UpGiftTime does nothing without
 * the first, OnOpenGiftClick nothing without the second. When UpGiftTime returns true the caller
 * is expected to run SetData again, which then closes the card.
 */
#include "lobby/store/gift_item.h"

#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/text/format.h"
#include "framework/time/time.h"
#include "lobby/common/real_money.h"
#include "lobby/gift/gift_bag_panel.h"
#include "lobby/gift/hero_gift_panel.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(GiftItemRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "storeType", &GiftItemRef::storeType);
  engine::SerializeField(b, "iconI", &GiftItemRef::iconI);
  engine::SerializeField(b, "timeLimitObj", &GiftItemRef::timeLimitObj);
  engine::SerializeField(b, "timeLimitTimeT", &GiftItemRef::timeLimitTimeT);
  engine::SerializeField(b, "giftNameT", &GiftItemRef::giftNameT);
  engine::SerializeField(b, "itemList", &GiftItemRef::itemList);
  engine::SerializeField(b, "originalPriceT", &GiftItemRef::originalPriceT);
  engine::SerializeField(b, "originalPriceI", &GiftItemRef::originalPriceI);
  engine::SerializeField(b, "priceT", &GiftItemRef::priceT);
  engine::SerializeField(b, "priceI", &GiftItemRef::priceI);
  engine::SerializeField(b, "numT", &GiftItemRef::numT);
  engine::SerializeField(b, "button", &GiftItemRef::button);
});
VESK_REGISTER_TYPE(GiftItemLogic, ui::UIBaseLogic);
UI_LOGIC_START(GiftItemLogic);

namespace {

using data::StoreHandle;
using data::Table::StoreType;

bool IsHeroKind(StoreType type) { return type == StoreType::HeroGift || type == StoreType::HeroGift2; }

void SetMarginLeft(engine::Text* label, float left) {
  if (!label) return;
  engine::Vector4 m = label->margin();
  m.x = left;
  label->SetMargin(m);
}

}  // namespace

void GiftItemRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void GiftItemLogic::Start() {
  UIBaseLogic::Start();
  GiftItemRef* view = viewRef.Get();
  if (!view || !view->button) return;
  engine::Ref<GiftItemLogic> self(this);
  view->button->AddOnClickListener(
      [self] {
        if (!self) return;
        // Tested at the click and not in Start, so click may be set before or after the listener
        // is bound.
        if (self->click) {
          self->click();
        } else {
          self->OnOpenGiftClick();
        }
      },
      true);
}

std::string GiftItemLogic::TitleKey(int32_t rowId) { return engine::Format("礼包{0}标题", rowId); }

bool GiftItemLogic::SetData() {
  // Cleared before the first exit, so a closed or missing offer leaves no row of an earlier call
  // behind for a click or the countdown.
  giftData.reset();
  isOpen = false;
  GiftItemRef* view = viewRef.Get();
  if (!view) return false;
  const StoreType type = view->storeType;
  int32_t rowId = 0;
  bool open = false;
  switch (type) {
    case StoreType::HeroGift:
      // This offer goes by its state and not by an end time: state 1 is open, and state 2 makes
      // UpGiftTime ask for the rebuild that closes it.
      open = StoreHandle::GetGift2Type() == 1;
      rowId = StoreGrant::kHeroGift;
      break;
    case StoreType::HeroFragmentGift:
    case StoreType::BoxGift:
    case StoreType::GoldGift:
      // For the timed offers an end of 0 means not running; UpGiftTime tests the same value.
      open = StoreGrant::OfferEnd(type) != 0;
      rowId = type == StoreType::HeroFragmentGift ? StoreGrant::OfferOneRow()
              : type == StoreType::BoxGift        ? 2003
                                                  : 204;
      break;
    case StoreType::HeroGift2:
      open = StoreGrant::OfferEnd(type) != 0;
      rowId = StoreHandle::GetGift5GiftID();
      break;
    default:
      break;
  }
  const auto& config = data::ConfigHandle::Config();
  const data::Table::StoreDefine* row = open && config ? config->FindStoreByid(rowId) : nullptr;
  if (!row) {
    StoreView::Show(view->gameObject(), false);
    return false;
  }
  isOpen = true;
  giftData = *row;
  StoreView::Show(view->gameObject(), true);
  // HeroGift has no end time, so its countdown is hidden and UpGiftTime never writes it.
  StoreView::Show(view->timeLimitObj, type != StoreType::HeroGift);
  if (engine::Image* icon = view->iconI.Get()) {
    if (type == StoreType::HeroFragmentGift) {
      // Integer division drops the last two digits: a row id of 11203 gives 112 - 100 = 12, so the
      // sprite is 角色碎片12.
      icon->SetSprite(ui::UIReadImage::ReadUISprite(this, "角色碎片" + std::to_string(rowId / 100 - 100)));
    } else if (type == StoreType::HeroGift2 && !row->item.empty()) {
      // The format pads to two digits, so id 7 reads 角色大图07. The remaining kinds keep the picture
      // their card already has.
      icon->SetSprite(ui::UIReadImage::ReadUISprite(this, engine::Format("角色大图{0:00}", row->item[0].id)));
    }
  }
  ShowRow(*row, true);
  return isOpen;
}

void GiftItemLogic::ShowRow(const data::Table::StoreDefine& row, bool setPriceLook) {
  GiftItemRef* view = viewRef.Get();
  if (!view) return;
  // A negative price id marks real money; otherwise the id names the prop paid with, whose icon
  // can be put beside both prices.
  const bool money = row.price.id < 0;
  if (money) {
    StoreView::SetText(view->originalPriceT, RealMoney::PriceText(row.originalPrice.num));
    StoreView::SetText(view->priceT, RealMoney::PriceText(row.price.num));
  } else {
    StoreView::SetText(view->originalPriceT, StoreView::Amount(row.originalPrice.num));
    StoreView::SetText(view->priceT, StoreView::Amount(row.price.num));
  }
  if (setPriceLook) {
    StoreView::Show(view->originalPriceI, !money);
    StoreView::Show(view->priceI, !money);
    // The wider margins leave room for the currency icon on the left; with money the icon is
    // hidden and the text needs no gap.
    SetMarginLeft(view->originalPriceT.Get(), money ? 0 : 65);
    SetMarginLeft(view->priceT.Get(), money ? 0 : 45);
    if (!money) {
      engine::Sprite* icon = StoreView::PropIcon(this, row.price.id);
      if (engine::Image* i = view->originalPriceI.Get()) i->SetSprite(icon);
      if (engine::Image* i = view->priceI.Get()) i->SetSprite(icon);
    }
  }
  StoreView::SetText(view->numT, engine::Format("{0}%OFF", row.discount));
  // Taken from the row and not from storeType, because a caller such as the review store can fill
  // the card with a row of another kind.
  const bool hero = IsHeroKind(row.type);
  ui::LocalizedTextManager::TranslationLasting(view->giftNameT.Get(),
                                               "[" + TitleKey(hero ? StoreGrant::kHeroGift : row.id) + "]", {}, 42);
  StoreView::ShowContents(this, view->itemList, row.item, hero, "角色大图{0:00}");
}

bool GiftItemLogic::UpGiftTime() {
  GiftItemRef* view = viewRef.Get();
  if (!isOpen || !view) return false;
  const StoreType type = view->storeType;
  if (type == StoreType::HeroGift) return StoreHandle::GetGift2Type() == 2;
  if (type != StoreType::HeroFragmentGift && type != StoreType::BoxGift && type != StoreType::GoldGift &&
      type != StoreType::HeroGift2) {
    return false;
  }
  const int64_t end = StoreGrant::OfferEnd(type);
  StoreView::SetText(view->timeLimitTimeT,
                     ui::LocalizedTextManager::Translation("礼包倒计时", 42) + ":" +
                         ui::ToolControler::SecondToTimeStr(end - framework::Time::GetTimestampNow(), 0, ""));
  return end == 0;
}

void GiftItemLogic::OnOpenGiftClick() {
  GiftItemRef* view = viewRef.Get();
  if (!view || !giftData) return;
  // A copy, because SetData resets giftData and a refresh during the opening would otherwise pull
  // the row away.
  const data::Table::StoreDefine row = *giftData;
  if (IsHeroKind(view->storeType)) {
    if (auto* popup = OpenPage<HeroGiftPanelRef>(framework::UIType::英雄礼包弹窗)) popup->SetData(row.id);
  } else if (auto* popup = OpenPage<GiftBagPanelRef>(framework::UIType::道具礼包弹窗)) {
    popup->SetData(static_cast<int32_t>(row.type), row.id);
  }
  // The home page must not open the offer again by itself.
  switch (view->storeType) {
    // The numbers in the setters do not follow the order of the kinds: BoxGift goes with 4 and
    // GoldGift with 3.
    case StoreType::HeroGift:
      StoreHandle::SetGift2Open(false);
      break;
    case StoreType::HeroFragmentGift:
      StoreHandle::SetGift1Open(false);
      break;
    case StoreType::BoxGift:
      StoreHandle::SetGift4Open(false);
      break;
    case StoreType::GoldGift:
      StoreHandle::SetGift3Open(false);
      break;
    case StoreType::HeroGift2:
      StoreHandle::SetGift5Open(false);
      break;
    default:
      break;
  }
}

void GiftItemLogic::OnClose() {
  if (GiftItemRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
