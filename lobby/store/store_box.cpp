// The store's three chests: the block's buttons, the free openings by advert and the
// paid ones, the draw and its grant, and the box-gift offer a chest may arm.
#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/time/time.h"
#include "lobby/common/currency_price.h"
#include "lobby/store/store.h"
#include "lobby/store/store_advert.h"
#include "lobby/store/store_view.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace lobby {

namespace {

using data::StoreHandle;
using data::Table::Item;
using data::Table::ItemType;
using data::Table::StoreDefine;
using data::Table::StoreType;

void Toast(const std::string& key) { ui::ToolControler::CreatTips(ui::LocalizedTextManager::Translation(key, 42)); }

// The free openings left today of a chest row; 0 for the chest without any.
int32_t FreeLeft(const StoreDefine& row) {
  if (row.type == StoreType::Box1) return StoreHandle::GetBox1FreeNum();
  if (row.type == StoreType::Box2) return StoreHandle::GetBox2FreeNum();
  return 0;
}

void ShowPrice(framework::WorkBehaviour* owner, const engine::Ref<engine::Image>& icon,
               const engine::Ref<engine::Text>& amount, const Item& price) {
  if (engine::Image* i = icon.Get()) i->SetSprite(StoreView::PropIcon(owner, price.id));
  StoreView::SetText(amount, StoreView::Amount(price.num));
}

// The box-gift offer: armed now and then after a chest opening, never in the first day.
void ArmBoxGift() {
  // Gift 2's type must be non-zero, and a non-zero next time blocks the offer. Arming sets that
  // time below, so one armed offer keeps another from being armed until the value is 0 again.
  if (StoreHandle::GetGift2Type() == 0 || StoreHandle::GetGift4NextTime() != 0) return;
  // A draw of 0.25 goes on, one of 0.3 or more stops here.
  if (engine::Random::value() >= 0.3f) return;
  const int64_t now = framework::Time::GetTimestampNow();
  data::DataBase* db = data::DataBase::Current();
  // 86400 seconds are one day. With a firstTime of 1000000 the offer can be armed from 1086401 on,
  // since an equal time still returns.
  if (!db || db->GetData().baseInfo.firstTime + 86400 >= now) return;
  StoreHandle::SetGift4Open(true);
  // The offer runs for 14400 seconds, four hours from now.
  StoreHandle::SetGift4EndTime(now + 14400);
  StoreHandle::SetGift4NextTime(framework::Time::GetTimestampTomorrow());
}

}  // namespace

void StoreLogic::UpBox() {
  StoreRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  if (!view || !config) return;
  engine::Ref<StoreLogic> self(this);
  const bool adsOff = StoreHandle::GetCloseAd();
  // The row is copied into the listener, so a later click does not depend on the table's own row.
  // Label and placement are kept as bare pointers, so pass string literals, which live as long as
  // the program.
  auto freeButton = [&](const engine::Ref<ui::UIButton>& button, const engine::Ref<engine::GameObject>& dot,
                        const StoreDefine& row, const char* label, const char* placement, int32_t left) {
    ui::UIButton* b = button.Get();
    if (!b) return;
    b->AddOnClickListener([self, row, label, placement] { if (self) self->FreeBox(row, label, placement); }, true);
    // The button and its red point follow the same count, so the point shows just when a press can
    // open something.
    b->SetInteractable(left > 0);
    StoreView::Show(dot, left > 0);
    StoreView::AdvertLook(b, adsOff);
  };
  auto buyButton = [&](const engine::Ref<ui::UIButton>& button, const StoreDefine& row) {
    if (ui::UIButton* b = button.Get()) {
      b->AddOnClickListener([self, row] { if (self) self->BoxBuy(false, row); }, true);
    }
  };
  for (const StoreDefine& row : config->Store) {
    switch (row.type) {
      case StoreType::Box1:
        freeButton(view->box1FreeButton, view->box1RedPoint, row, "免费宝箱1广告", "宝箱1", StoreHandle::GetBox1FreeNum());
        break;
      case StoreType::Box2:
        ShowPrice(this, view->box2PriceI, view->box2PriceT, row.price);
        freeButton(view->box2FreeButton, view->box2RedPoint, row, "免费宝箱2广告", "宝箱2", StoreHandle::GetBox2FreeNum());
        buyButton(view->box2BuyButton, row);
        break;
      case StoreType::Box3:
        ShowPrice(this, view->box3PriceI, view->box3PriceT, row.price);
        buyButton(view->box3BuyButton, row);
        break;
      default:
        break;
    }
  }
}

void StoreLogic::FreeBox(const StoreDefine& storeData, const std::string& label, const std::string& placement) {
  // Asked before the advert, so nobody watches one for an opening that a full backpack would
  // refuse. OpenBox asks again, because the backpack may have changed by the time the answer
  // comes.
  if (data::RoleHandle::CheckBackPackFull(ItemType::None)) {
    Toast("背包已满");
    return;
  }
  // Today's free opening is used: no advert is offered for nothing.
  if (FreeLeft(storeData) <= 0) {
    // Redraws the block, so a button that still looked usable is switched off.
    UpBox();
    return;
  }
  engine::Ref<StoreLogic> self(this);
  // OpenBox is static and works on the copied row, so the grant needs no page. Only the redraw
  // depends on self still being there.
  StoreAdvert::Watch(placement, label, [storeData, self] {
    OpenBox(true, storeData);
    if (self) self->UpBox();
  });
}

// Takes a free opening straight away, without an advert. The block is redrawn even when OpenBox
// refused, which keeps the buttons in step with the counts.
void StoreLogic::BoxBuy(bool isFree, const StoreDefine& storeData) {
  OpenBox(isFree, storeData);
  UpBox();
}

// Checks come first, then the opening or the price is spent, and only then are the items drawn and
// granted. A refusal therefore returns with nothing spent and nothing drawn.
void StoreLogic::OpenBox(bool isFree, const StoreDefine& storeData) {
  if (data::RoleHandle::CheckBackPackFull(ItemType::None)) {
    Toast("背包已满");
    return;
  }
  if (isFree) {
    // A free opening is spent once a day; none is left until the daily refresh.
    if (FreeLeft(storeData) <= 0) return;
    // Only Box1 and Box2 get past the check above, since FreeLeft is 0 for other types, so the
    // else branch is Box1.
    if (storeData.type == StoreType::Box2) {
      StoreHandle::SetBox2FreeNum();
    } else {
      StoreHandle::SetBox1FreeNum();
    }
  } else {
    if (!CurrencyPrice::Pay(storeData.price)) return;
  }
  std::vector<Item> drawn;
  const auto& config = data::ConfigHandle::Config();
  // The row's first item names a prop, and the first two values of that prop's special list are
  // the drop level and the count handed to GetDrop.
  const data::Table::PropDefine* chest =
      config && !storeData.item.empty() ? config->FindPropByid(storeData.item.front().id) : nullptr;
  if (chest && chest->special.size() >= 2) {
    drawn = ui::ToolControler::GetDrop(static_cast<int>(chest->special[0]), static_cast<int>(chest->special[1]));
  } else {
    engine::Debug::LogError("the chest " + std::to_string(storeData.id) + " names no drop level and count");
  }
  if (!drawn.empty()) {
    for (const Item& item : drawn) {
      if (item.type == ItemType::Material) {
        data::ItemInfo info;
        info.id = item.id;
        info.num = item.num;
        data::BackpackHandle::AddItemByType(ItemType::Material, info);
      } else if (data::BackpackHandle::IsEquipmentType(item.type)) {
        data::BackpackHandle::AddNewEquipment(item.id);
      }
    }
    // Counts one opening however many items were drawn, so a chest that gives ten items still adds
    // 1.
    data::PassHandle::SetTaskSchedule(data::Table::BattleTaskConditionType::开启商城宝箱次数_不分等级, 1, 0, 0, 0);
    StoreView::ShowReward(drawn);
    ui::ToolControler::PlayClip("开宝箱");
  }
  ArmBoxGift();
}

}  // namespace lobby
