/*
 * Fills the pass offer popup from the config tables and handles its purchase. SetData does all the
 * drawing: it reads the store row for the price and the buy button, has GetList add up the
 * rewards, and has CreatItem turn each sum into a cell. The lists are totals over all the levels
 * and ignore what the player has already collected. A tap on the button looks the row up again,
 * and the payment callback refreshes the open pass page before it closes the popup.
 */
#include "lobby/pass/pass_buy_panel.h"

#include <algorithm>

#include "data/rules/backpack_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/text/format.h"
#include "framework/pool/object_management.h"
#include "framework/ui/ui_manager.h"
#include "lobby/common/real_money.h"
#include "lobby/pass/pass_panel.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"
#include "ui/items/item_item.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(PassBuyPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "item", &PassBuyPanelRef::item);
  engine::SerializeField(b, "freeCon", &PassBuyPanelRef::freeCon);
  engine::SerializeField(b, "vipCon", &PassBuyPanelRef::vipCon);
  engine::SerializeField(b, "buyButton", &PassBuyPanelRef::buyButton);
  engine::SerializeField(b, "priceT", &PassBuyPanelRef::priceT);
});
VESK_REGISTER_TYPE(PassBuyPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(PassBuyPanelLogic);

namespace {

using data::Table::Item;
using data::Table::ItemType;

// Null both while the config is not loaded and when the table lacks the row, so callers test the
// result before they read a price from it.
const data::Table::StoreDefine* PassRow() {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->FindStoreByid(PassBuyPanelLogic::kPassRow) : nullptr;
}

// The label is found by position, as child 2 of the cell, so the order of children in the template
// matters. A cell with fewer than three children, or with no Text on the third, is left as it is.
void SetCount(engine::GameObject* cell, const std::string& text) {
  engine::Transform* t = cell ? cell->transform() : nullptr;
  if (!t || t->childCount() < 3) return;
  if (auto* label = t->GetChild(2)->gameObject()->GetComponent<engine::Text>()) label->SetText(text);
}

}  // namespace

void PassBuyPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

// The listener holds a handle to the logic and tests it at the tap, because the button may outlive
// this object.
void PassBuyPanelLogic::Start() {
  UIBaseLogic::Start();
  PassBuyPanelRef* view = viewRef.Get();
  if (!view || !view->buyButton) return;
  engine::Ref<PassBuyPanelLogic> self(this);
  view->buyButton->AddOnClickListener([self] { if (self) self->OnBuyPassClick(); }, true);
}

// Without a store row the price is blank and the button is disabled, but the reward sums are still
// drawn since they come from the level table.
void PassBuyPanelLogic::SetData() {
  PassBuyPanelRef* view = viewRef.Get();
  if (!view) return;
  const data::Table::StoreDefine* row = PassRow();
  StoreView::SetText(view->priceT, row ? RealMoney::PriceText(row->price.num) : "");
  if (ui::UIButton* buy = view->buyButton.Get()) buy->SetInteractable(row && StoreGrant::Sellable(*row));
  CreatItem(GetList(false), view->freeCon.Get());
  CreatItem(GetList(true), view->vipCon.Get());
}

// Walks the levels and keeps one entry per item id: 100 of an item on one level and 200 of it on
// another end as one entry of 300. An unloaded config gives an empty list.
std::vector<Item> PassBuyPanelLogic::GetList(bool isVip) {
  std::vector<Item> list;
  const auto& config = data::ConfigHandle::Config();
  if (!config) return list;
  for (const data::Table::BattleLvDefine& level : config->BattleLv) {
    for (const Item& item : isVip ? level.vipReward : level.freeReward) {
      // The test is a range over the enum, so it depends on the equipment types standing together
      // between Equipment and Ring.
      if (!isVip && item.type >= ItemType::Equipment && item.type <= ItemType::Ring) continue;
      // Only the id is compared, so a merged entry keeps the type of the first reward found with
      // that id.
      auto same = std::find_if(list.begin(), list.end(), [&](const Item& i) { return i.id == item.id; });
      if (same != list.end()) {
        same->num += item.num;
      } else {
        list.push_back(item);
      }
    }
  }
  std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
    if (a.type != b.type) return static_cast<int32_t>(a.type) < static_cast<int32_t>(b.type);
    return a.id < b.id;
  });
  return list;
}

void PassBuyPanelLogic::CreatItem(const std::vector<Item>& list, engine::RectTransform* container) {
  PassBuyPanelRef* view = viewRef.Get();
  if (!view || !container) return;
  // The old cells go first, otherwise a second SetData would add its cells after those of the
  // first.
  ui::ToolControler::DestroyChild(container, "");
  const auto& config = data::ConfigHandle::Config();
  for (const Item& item : list) {
    engine::GameObject* made = framework::ObjectManagement::Instantiate(view->item.Get(), container);
    if (!made) continue;
    made->SetActive(true);
    auto* cell = made->GetComponent<ui::ItemItemRef>();
    ui::ItemItemLogic* logic = cell ? StoreView::Cell(engine::Ref<ui::ItemItemRef>(cell)) : nullptr;
    if (!logic) continue;
    if (data::BackpackHandle::IsEquipmentType(item.type)) {
      const data::Table::EquipmentDefine* kind = data::BackpackHandle::GetEquipKind(item.id);
      // An id that is not an equipment row itself is tried as id * 100 + 1, so 12 is looked up as
      // 1201.
      if (!kind) kind = data::BackpackHandle::GetEquipKind(item.id * 100 + 1);
      if (!kind) continue;
      logic->SetData(ui::UIReadImage::ReadUISprite(this, kind->icon), kind->quality,
                     ui::LocalizedTextManager::Translation(kind->txt, 42));
      SetCount(made, "");
    } else if (item.type == ItemType::Special) {
      const data::Table::RoleDefine* role = config ? config->FindRoleByid(item.id) : nullptr;
      // The sprite name pads the id to two digits, so hero 3 reads 角色03. A missing hero row blanks
      // the name but keeps the cell.
      logic->SetData(ui::UIReadImage::ReadUISprite(this, engine::Format("角色{0:00}", item.id)), data::Table::Quality::Gold,
                     role ? ui::LocalizedTextManager::Translation(role->name, 42) : "");
      SetCount(made, "");
    } else if (item.type == ItemType::Material) {
      const data::Table::PropDefine* prop = config ? config->FindPropByid(item.id) : nullptr;
      if (!prop) continue;
      logic->SetData(ui::UIReadImage::ReadUISprite(this, prop->icon), prop->quality,
                     ui::LocalizedTextManager::Translation(prop->txt, 42));
      SetCount(made, ui::ToolControler::CurrencyConversion(item.num, true, false));
    }
  }
}

void PassBuyPanelLogic::OnBuyPassClick() {
  const data::Table::StoreDefine* found = PassRow();
  // The premium pass grants nothing: it is not sold.
  if (!found || !StoreGrant::Sellable(*found)) {
    engine::Debug::LogWarning("the premium pass is not sold");
    return;
  }
  engine::Ref<PassBuyPanelLogic> self(this);
  // The callback uses the handle and not the store row, since the popup may be gone by the time
  // the payment ends.
  RealMoney::Buy(*found, [self] {
    if (auto* page = framework::UIManager::GetActiveUI<PassPanelRef>(framework::UIType::通行证界面)) {
      // The active panel tells which tab is showing, and only that tab is redrawn. UpPass gets
      // false so the list keeps its scroll position.
      if (page->logic && page->passPanel && page->passPanel->activeSelf()) {
        page->logic->UpPass(false, -1);
      } else if (page->logic) {
        page->logic->UpTask();
      }
    }
    if (self) self->CloseOnClick();
  });
}

void PassBuyPanelLogic::OnClose() {
  if (PassBuyPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
