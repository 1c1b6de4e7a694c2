/*
 * Lists the offers of the endless shop as cells and sells them for items from the backpack. The
 * page logic rebuilds the cells in SetData, and in Update when the list has been renewed. Each
 * cell keeps a copy of its offer, its place in the list and the draw it came from, and BuyClick
 * compares that draw with the current one before selling. A sale then runs in a fixed order:
 * checks, payment, grant, marking as bought, reward popup, refill of the cell.
 */
#include "lobby/endless/endless_store.h"

#include <exception>
#include <vector>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "framework/pool/object_management.h"
#include "framework/ui/ui_manager.h"
#include "lobby/common/currency_price.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"
#include "ui/items/item_details_pop.h"
#include "ui/reward/get_reward_pop.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(EndlessStoreItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "nameT", &EndlessStoreItemRef::nameT);
  engine::SerializeField(b, "bgI", &EndlessStoreItemRef::bgI);
  engine::SerializeField(b, "iconI", &EndlessStoreItemRef::iconI);
  engine::SerializeField(b, "outlineI", &EndlessStoreItemRef::outlineI);
  engine::SerializeField(b, "numT", &EndlessStoreItemRef::numT);
  engine::SerializeField(b, "priceI", &EndlessStoreItemRef::priceI);
  engine::SerializeField(b, "priceT", &EndlessStoreItemRef::priceT);
  engine::SerializeField(b, "buy", &EndlessStoreItemRef::buy);
  engine::SerializeField(b, "buyButton", &EndlessStoreItemRef::buyButton);
  engine::SerializeField(b, "infoButton", &EndlessStoreItemRef::infoButton);
  engine::SerializeField(b, "overT", &EndlessStoreItemRef::overT);
});
VESK_REGISTER_TYPE(EndlessStoreItemLogic, framework::WorkBehaviour);
VESK_REGISTER_TYPE_WITH(EndlessStoreRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "cl1NumT", &EndlessStoreRef::cl1NumT);
  engine::SerializeField(b, "cl2NumT", &EndlessStoreRef::cl2NumT);
  engine::SerializeField(b, "timeT", &EndlessStoreRef::timeT);
  engine::SerializeField(b, "item", &EndlessStoreRef::item);
  engine::SerializeField(b, "con", &EndlessStoreRef::con);
});
VESK_REGISTER_TYPE(EndlessStoreLogic, ui::UIBaseLogic);
UI_LOGIC_START(EndlessStoreLogic);
UI_LOGIC_START(EndlessStoreItemLogic);
UI_LOGIC_UPDATE(EndlessStoreLogic);

namespace {

using data::Table::ItemType;
using ui::LocalizedTextManager;

constexpr int kPlayerLanguage = 42;

void Toast(const std::string& key) { ui::ToolControler::CreatTips(LocalizedTextManager::Translation(key, kPlayerLanguage)); }

// The pointer is borrowed from the config holder and may be null, so callers test it before a
// lookup.
const data::Table::Config* Tables() { return data::ConfigHandle::Config().get(); }

}  // namespace

void EndlessStoreItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

// The buy button and the sold-out text are the same for every offer and are set up here. The info
// button is bound in UpItem or UpEquip instead, because its action depends on the item's type.
void EndlessStoreItemLogic::Start() {
  EndlessStoreItemRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<EndlessStoreItemLogic> self(this);
  if (ui::UIButton* b = view->buyButton.Get()) b->AddOnClickListener([self] { if (self) self->BuyClick(); }, true);
  StoreView::SetText(view->overT, LocalizedTextManager::Translation("售罄", kPlayerLanguage));
}

void EndlessStoreItemLogic::SetData(const data::EndlessStoreItem& offer, int32_t place, data::ListDraw fromDraw) {
  data = offer;
  index = place;
  draw = fromDraw;
  // An offer without a row has no item or price to draw. It is stored all the same, and the click
  // methods repeat this test.
  if (!data.data) return;
  const data::Table::Item& item = data.data->item;
  // An item that is neither a material nor gear gets its price drawn but no name or icon, and
  // BuyClick refuses to sell it.
  if (item.type == ItemType::Material) UpItem(item.id);
  if (data::BackpackHandle::IsEquipmentType(item.type)) UpEquip(item.id);
  UpPrice(data.data->price);
}

// SetData calls this only once `data.data` is known to be set, and the amount below is read on
// that condition. An id without a prop row leaves the widgets unchanged.
void EndlessStoreItemLogic::UpItem(int32_t id) {
  EndlessStoreItemRef* view = viewRef.Get();
  const data::Table::PropDefine* prop = Tables() ? Tables()->FindPropByid(id) : nullptr;
  if (!view || !prop) return;
  if (engine::Text* t = view->nameT.Get()) {
    LocalizedTextManager::TranslationLasting(t, "[" + prop->txt + "]", ui::FormatList(), kPlayerLanguage);
  }
  if (engine::Image* i = view->bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(this, prop->quality));
  if (engine::Image* i = view->iconI.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(this, prop->icon));
  // The outline is used by gear, where ShowEquip receives it, so a material switches it off.
  if (engine::Image* i = view->outlineI.Get()) i->gameObject()->SetActive(false);
  StoreView::SetText(view->numT, ui::ToolControler::CurrencyConversion(data.data->item.num, true, false));
  engine::Ref<EndlessStoreItemLogic> self(this);
  if (ui::UIButton* b = view->infoButton.Get()) b->AddOnClickListener([self] { if (self) self->ItemInfo(); }, true);
}

void EndlessStoreItemLogic::UpEquip(int32_t id) {
  EndlessStoreItemRef* view = viewRef.Get();
  if (!view) return;
  // ShowEquip takes the three images and returns the row of the gear. On null, the name, amount
  // and info button stay as they were.
  const data::Table::EquipmentDefine* kind =
      StoreView::ShowEquip(this, id, view->bgI.Get(), view->iconI.Get(), view->outlineI.Get());
  if (!kind) return;
  if (engine::Text* t = view->nameT.Get()) {
    LocalizedTextManager::TranslationLasting(t, "[" + kind->txt + "]", ui::FormatList(), kPlayerLanguage);
  }
  // A gear offer stands for one piece, as in EquipInfo and in the grant of BuyClick, so the amount
  // is blanked.
  StoreView::SetText(view->numT, "");
  engine::Ref<EndlessStoreItemLogic> self(this);
  if (ui::UIButton* b = view->infoButton.Get()) b->AddOnClickListener([self] { if (self) self->EquipInfo(); }, true);
}

void EndlessStoreItemLogic::UpPrice(const data::Table::Item& price) {
  EndlessStoreItemRef* view = viewRef.Get();
  if (!view) return;
  // The button is active for a bought offer too: the overlay marks it as sold, and BuyClick does
  // the refusing.
  if (ui::UIButton* b = view->buyButton.Get()) b->gameObject()->SetActive(true);
  const data::Table::PropDefine* prop = Tables() ? Tables()->FindPropByid(price.id) : nullptr;
  if (engine::Image* i = view->priceI.Get(); i && prop) i->SetSprite(ui::UIReadImage::ReadUISprite(this, prop->icon));
  StoreView::SetText(view->priceT, ui::ToolControler::CurrencyConversion(price.num, true, false));
  // SetData runs again after a sale, and this line then brings up the overlay from the updated
  // offer.
  if (engine::GameObject* overlay = view->buy.Get()) overlay->SetActive(data.isBuy);
}

void EndlessStoreItemLogic::ItemInfo() {
  if (!data.data) return;
  if (auto* pop = OpenPage<ui::ItemDetailsPopRef>(framework::UIType::道具详情弹窗)) {
    data::ItemInfo info;
    info.id = data.data->item.id;
    info.num = data.data->item.num;
    pop->SetData(info, nullptr);
  }
}

void EndlessStoreItemLogic::EquipInfo() {
  if (!data.data) return;
  if (auto* pop = OpenPage<EquipmentDetailsPopRef>(framework::UIType::装备详情弹窗)) {
    data::ItemInfo piece;
    piece.id = data.data->item.id;
    piece.num = 1;
    // The popup gets the offer's own entries, the same ones BuyClick grants with the piece.
    piece.entries = data.entries;
    pop->SetData(piece, nullptr, nullptr, nullptr, false);
  }
}

// Every refusal comes before the price is taken, because nothing after the payment gives it back.
// A cell filled before a renewal is refused by its draw, even if its own offer was never bought.
void EndlessStoreItemLogic::BuyClick() {
  if (!data.data) return;
  // Copied, since `data` is overwritten by the bought offer further down and the reward popup
  // still needs the item after that.
  const data::Table::Item item = data.data->item;
  const data::Table::Item price = data.data->price;
  // A bought offer, or one of a list renewed since the cell was filled, is not sold.
  if (data.isBuy || !(draw == data::RoleHandle::GetEndlessStoreDraw())) {
    Toast("售罄");
    return;
  }
  const bool material = item.type == ItemType::Material;
  const bool equipment = data::BackpackHandle::IsEquipmentType(item.type);
  // Only materials and gear can be granted: anything else is refused before paying.
  if (!material && !equipment) {
    engine::Debug::LogError("the endless shop cannot grant an item of type " + std::string(data::Table::EnumName(item.type)));
    return;
  }
  // Has to precede the payment: once Pay returns true, the currency is already gone.
  if (data::RoleHandle::CheckBackPackFull(item.type)) {
    Toast("背包已满");
    return;
  }
  // A price id of -1 skips the payment and the offer is given for free. When Pay fails it has
  // shown its own toast, so none is added here.
  if (price.id != -1 && !CurrencyPrice::Pay(price)) return;
  if (material) {
    data::ItemInfo info;
    info.id = item.id;
    info.num = item.num;
    data::BackpackHandle::AddItemByType(ItemType::Material, info);
  } else {
    data::BackpackHandle::AddNewEquipment(item.id, data.entries);
  }
  // The returned offer replaces the cell's copy, so the refill at the end draws the new state. The
  // draw goes along with the index because after a renewal the same place can hold another offer.
  if (std::optional<data::EndlessStoreItem> bought = data::RoleHandle::BuyEndlessStoreItem(index, draw)) data = *bought;
  // Payment and grant are done by now, so an exception from the popup is only logged and the cell
  // is still refilled below.
  try {
    if (auto* popup = OpenPage<ui::GetRewardPopRef>(framework::UIType::获得奖励弹窗)) {
      popup->SetData({item}, nullptr, false, false);
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("the reward popup could not open: ") + e.what());
  }
  // The cell's own `data` is passed by reference, so the first assignment in SetData assigns it to
  // itself; its type has to allow that.
  SetData(data, index, draw);
}

void EndlessStoreRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void EndlessStoreLogic::SetData() {
  EndlessStoreRef* view = viewRef.Get();
  if (!view) return;
  StoreView::SetText(view->cl1NumT, EndlessCurrencyText(kSilverSoul));
  StoreView::SetText(view->cl2NumT, EndlessCurrencyText(kGoldSoul));
  // Runs before CreatItem, so a renewal that is due is handled before the list is read. If one is
  // reported, the cells are built there and then once more below; if not, only the call below
  // builds them.
  Update();
  CreatItem();
}

void EndlessStoreLogic::Update() {
  EndlessStoreRef* view = viewRef.Get();
  if (!view) return;
  int64_t next = 0;
  // A true result means the cells are out of date. They are rebuilt at once, so that they carry
  // the current draw and BuyClick accepts them.
  if (data::RoleHandle::GetEndlessNextRefreshTime(next)) CreatItem();
  StoreView::SetText(view->timeT, EndlessRenewalText(next));
}

void EndlessStoreLogic::CreatItem() {
  EndlessStoreRef* view = viewRef.Get();
  EndlessStoreItemRef* original = view ? view->item.Get() : nullptr;
  engine::Transform* con = view ? view->con.Get() : nullptr;
  // Tested before anything is destroyed, so a view without its template or container keeps the
  // cells it has.
  if (!original || !con) return;
  ui::ToolControler::DestroyChild(con, "");
  // One draw is read for the whole build and given to each cell, which later lets BuyClick tell
  // whether the cell is still current.
  const data::ListDraw draw = data::RoleHandle::GetEndlessStoreDraw();
  const std::vector<data::EndlessStoreItem> offers = data::RoleHandle::GetEndlessStoreList();
  for (std::size_t i = 0; i < offers.size(); ++i) {
    engine::GameObject* copy = framework::ObjectManagement::Instantiate(original->gameObject(), con);
    if (!copy) continue;
    // The template rests hidden; showing the copy runs its creation.
    framework::ObjectManagement::SetActive(copy, true);
    // The cell's logic is bound in its OnCreate, so it can be tested only after the copy has been
    // shown.
    auto* cell = copy->GetComponent<EndlessStoreItemRef>();
    // The index is the place in the list, not among the children: if the copy for place 1 fails,
    // the next cell still gets 2, which is what the purchase looks up.
    if (cell && cell->logic) cell->logic->SetData(offers[i], static_cast<int32_t>(i), draw);
  }
}

void EndlessStoreLogic::OnClose() {
  if (EndlessStoreRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
