/*
 * Fills one backpack cell and carries out its clicks. Visible passes an index to SetData, which
 * looks up the active backpack page, copies that entry of the page's list into itemInfo, sets the
 * marks and picks the click action from the tab, the select mode and the capacity. The page owns
 * the list, the tab and the selection, while the cell keeps only its copy. Clicks open a details
 * popup, toggle the selection or offer another slot, and a purchase or a used item ends by calling
 * the page's OnClick.
 */
#include "lobby/backpack/back_pack_item.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/text/format.h"
#include "framework/ui/ui_manager.h"
#include "lobby/backpack/back_pack_panel.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"
#include "ui/items/item_details_pop.h"
#include "ui/reward/get_reward_pop.h"

namespace lobby {

namespace {

using data::Table::Item;
using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;

// Null when the backpack page isn't active. It is looked up on each use, also inside the dialog
// callback, which runs after the cell's own call has returned.
BackPackPanelLogic* Page() {
  auto* page = UIManager::GetActiveUI<BackPackPanelRef>(UIType::背包界面);
  return page ? page->logic.Get() : nullptr;
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.Get()) g->SetActive(shown);
}

// An exact amount is enough: a cost of 50 is met by holding 50.
bool Holds(const Item& item) { return data::BackpackHandle::GetItemCountByType(item.type, item.id) >= item.num; }

}  // namespace

// The logic reference isn't among the serialized fields, as OnCreate binds it.
VESK_REGISTER_TYPE_WITH(BackPackItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "button", &BackPackItemRef::button);
  engine::SerializeField(b, "bgI", &BackPackItemRef::bgI);
  engine::SerializeField(b, "iconI", &BackPackItemRef::iconI);
  engine::SerializeField(b, "outLine", &BackPackItemRef::outLine);
  engine::SerializeField(b, "yzb", &BackPackItemRef::yzb);
  engine::SerializeField(b, "numT", &BackPackItemRef::numT);
  engine::SerializeField(b, "buzu", &BackPackItemRef::buzu);
  engine::SerializeField(b, "goumai", &BackPackItemRef::goumai);
  engine::SerializeField(b, "gou", &BackPackItemRef::gou);
  engine::SerializeField(b, "suo", &BackPackItemRef::suo);
  engine::SerializeField(b, "suoIcon", &BackPackItemRef::suoIcon);
  engine::SerializeField(b, "equipObj", &BackPackItemRef::equipObj);
});
VESK_REGISTER_TYPE(BackPackItemLogic, framework::WorkBehaviour);

void BackPackItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void BackPackItemRef::Visible(int32_t index) {
  if (BackPackItemLogic* l = logic.Get()) l->SetData(index);
}

void BackPackItemLogic::OnClickDo(void (BackPackItemLogic::*action)()) {
  BackPackItemRef* view = viewRef.Get();
  ui::UIButton* button = view ? view->button.Get() : nullptr;
  if (!button) return;
  // The listener keeps a Ref and tests it at each click instead of holding a bare this pointer.
  engine::Ref<BackPackItemLogic> self(this);
  button->AddOnClickListener([self, action] { if (BackPackItemLogic* l = self.Get()) (l->*action)(); }, true);
}

// Does nothing without an active page or a view. The steps build on each other: the entry's look
// comes first, then the select or normal mode marks, and the material tab has the last word on
// some of them.
void BackPackItemLogic::SetData(int32_t index) {
  BackPackPanelLogic* page = Page();
  BackPackItemRef* view = viewRef.Get();
  if (!page || !view) return;
  const auto& config = data::ConfigHandle::Config();
  const ItemType type = page->itemType;
  const bool material = type == ItemType::Material;
  // Indexes start at 0, so with a capacity of 30 the cell at index 29 is inside and the one at 30
  // is past it.
  const bool pastCapacity = index >= data::RoleHandle::GetBackPackNum();
  engine::Image* icon = view->iconI.Get();
  engine::Image* frame = view->bgI.Get();
  engine::Image* outline = view->outLine.Get();
  engine::Text* num = view->numT.Get();
  if (index >= 0 && index < static_cast<int32_t>(page->showList.size())) {
    // The click handlers work on this copy, so they don't depend on the page's list staying
    // unchanged after the cell was filled.
    itemInfo = page->showList[static_cast<size_t>(index)];
    const data::ItemInfo& entry = *itemInfo;
    if (material) {
      const auto* prop = config ? config->FindPropByid(entry.id) : nullptr;
      if (icon) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, prop ? prop->icon : ""));
      if (outline) outline->gameObject()->SetActive(false);
      if (frame) frame->SetSprite(ui::UIReadImage::ReadQualitIco(this, prop ? prop->quality : data::Table::Quality::None));
      if (num) {
        num->SetText(ui::ToolControler::CurrencyConversion(data::BackpackHandle::GetItemCountByType(ItemType::Material, entry.id),
                                                           true, false));
      }
      OnClickDo(&BackPackItemLogic::OnItemClick);
      SetShown(view->yzb, false);
    } else {
      // An id without a kind still gets a cell, with an empty sprite name and quality None.
      const auto* kind = data::BackpackHandle::GetEquipKind(entry.id);
      const data::Table::Quality quality = kind ? kind->quality : data::Table::Quality::None;
      if (icon) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, kind ? kind->icon : ""));
      if (outline) {
        outline->gameObject()->SetActive(true);
        outline->SetSprite(ui::UIReadImage::ReadUISprite(this, kind ? kind->icon + "_outline" : ""));
        outline->SetColor(ui::LocalizedTextManager::GetQualityColor(quality));
      }
      if (frame) frame->SetSprite(ui::UIReadImage::ReadQualitIco(this, quality));
      OnClickDo(&BackPackItemLogic::OnEquipClick);
      // The last two decimal digits of a gear id are its level, so id 1205 shows "Lv.5".
      if (num) num->SetText(engine::Format("Lv.{0}", entry.id % 100));
      SetShown(view->yzb, entry.uuid == data::RoleHandle::GetRoleEquip(type));
    }
    if (page->isSelect) {
      SetShown(view->buzu, false);
      SetShown(view->goumai, false);
      SetShown(view->equipObj, false);
      OnClickDo(&BackPackItemLogic::OnSelectClick);
      // The equipped mark was hidden just above and is set again only for unlocked pieces, so a
      // locked piece shows its lock mark alone, even when it is worn.
      if (entry.suo) {
        SetShown(view->suo, true);
        SetShown(view->gou, false);
      } else {
        SetShown(view->suo, false);
        const auto& selected = page->selectUUIDList;
        SetShown(view->gou, std::find(selected.begin(), selected.end(), entry.uuid) != selected.end());
        // The slot comes from the piece's own id here, whereas the yzb mark above compares against
        // the slot of the page's current tab.
        const ItemType slot = data::BackpackHandle::GetEquipType(entry.id);
        SetShown(view->equipObj, entry.uuid == data::RoleHandle::GetRoleEquip(slot));
      }
    } else {
      SetShown(view->gou, false);
      SetShown(view->suo, false);
      SetShown(view->equipObj, false);
      SetShown(view->buzu, pastCapacity);
      SetShown(view->goumai, false);
      // The list can be longer than the capacity. A piece beyond it is still drawn, but gets the
      // buzu mark, and its click leads to buying a slot instead of the details popup.
      if (pastCapacity) OnClickDo(&BackPackItemLogic::OnAddBackPack);
    }
    SetShown(view->suoIcon, entry.suo);
  } else {
    // A cell can be filled again for another index, so the former entry has to go, or a click
    // would still act on it.
    itemInfo.reset();
    if (icon) icon->SetSprite(ui::UIReadImage::ReadNullIcon(this));
    if (outline) outline->gameObject()->SetActive(false);
    if (frame) frame->SetSprite(ui::UIReadImage::ReadQualitIco(this, data::Table::Quality::None));
    if (num) num->SetText("");
    for (const auto* mark : {&view->yzb, &view->gou, &view->suo, &view->suoIcon, &view->equipObj, &view->buzu}) {
      SetShown(*mark, false);
    }
    // An empty cell within the capacity loses its listeners, since it has nothing to open and
    // nothing to sell. Past the capacity the purchase is offered in select mode too.
    if (!pastCapacity) {
      SetShown(view->goumai, false);
      if (ui::UIButton* b = view->button.Get()) b->onClick.RemoveAllListeners();
    } else {
      SetShown(view->goumai, true);
      OnClickDo(&BackPackItemLogic::OnAddBackPack);
    }
  }
  // Materials don't count against the capacity, so this undoes the capacity marks and the purchase
  // click set above. It also covers empty cells, where OnItemClick returns at once for lack of an
  // entry.
  if (material) {
    for (const auto* mark : {&view->suoIcon, &view->buzu, &view->goumai, &view->equipObj}) SetShown(*mark, false);
    OnClickDo(&BackPackItemLogic::OnItemClick);
  }
}

void BackPackItemLogic::OnEquipClick() {
  if (!itemInfo) return;
  if (auto* pop = OpenPage<EquipmentDetailsPopRef>(UIType::装备详情弹窗)) {
    pop->SetData(*itemInfo, EquipmentDetailsPopLogic::EquipAction(), EquipmentDetailsPopLogic::LevelUpAction(),
                 EquipmentDetailsPopLogic::DecomposeAction(), false);
  }
}

void BackPackItemLogic::OnItemClick() {
  if (!itemInfo) return;
  if (auto* pop = OpenPage<ui::ItemDetailsPopRef>(UIType::道具详情弹窗)) pop->SetData(*itemInfo, ItemUse);
}

// A locked piece is turned away first, then a worn one, each with a tip, so neither reaches the
// page's selection.
void BackPackItemLogic::OnSelectClick() {
  BackPackItemRef* view = viewRef.Get();
  if (!view) return;
  if (!itemInfo) {
    SetShown(view->gou, false);
    SetShown(view->suo, false);
    return;
  }
  if (itemInfo->suo) {
    ui::ToolControler::CreatTips(ui::LocalizedTextManager::Translation("装备已锁定", 42));
    return;
  }
  const auto* kind = data::BackpackHandle::GetEquipKind(itemInfo->id);
  if (kind && itemInfo->uuid == data::RoleHandle::GetRoleEquip(kind->type)) {
    ui::ToolControler::CreatTips(ui::LocalizedTextManager::Translation("无法分解已装备装备", 42));
    return;
  }
  if (BackPackPanelLogic* page = Page()) {
    const data::Table::Quality quality = kind ? kind->quality : data::Table::Quality::None;
    // The page decides whether the piece ends up selected, and the tick follows its answer.
    SetShown(view->gou, page->SelectItem(itemInfo->uuid, quality));
  }
}

void BackPackItemLogic::OnAddBackPack() {
  const auto& config = data::ConfigHandle::Config();
  // Rows are looked up by the number of the next purchase: after 2 purchases, row 3 gives the
  // price. When no such row exists, no dialog opens.
  const auto* row = config ? config->FindKnapsackByid(data::RoleHandle::GetBuyBackPackNum() + 1) : nullptr;
  if (!row) return;
  std::string price = " ";
  for (const Item& item : row->unlocking) {
    const auto* prop = config->FindPropByid(item.id);
    price += ui::ToolControler::CurrencyConversion(item.num, true, false) +
             (prop ? ui::LocalizedTextManager::Translation(prop->txt, 42) : std::string());
  }
  price += " ";
  auto* dialog = OpenPage<ui::PromptPopRef>(UIType::通用提示弹窗);
  if (!dialog) return;
  // The callback owns a copy of the cost, because it runs later, when the player confirms.
  const std::vector<Item> unlocking = row->unlocking;
  dialog->SetData(
      ui::LocalizedTextManager::Translation("是否花费购买背包格子", price, 42), std::nullopt,
      [unlocking](ui::PromptPopRef* pop, const ui::PromptPopLogic::ItemList&) {
        // Every cost is checked before the first one is taken. With two costs and the second one
        // short, taking them in a single pass would lose the first for nothing. A shortage leaves
        // the dialog open.
        for (const Item& item : unlocking) {
          if (!Holds(item)) {
            ui::ToolControler::CreatInsufficientTips(item.id);
            return;
          }
        }
        for (const Item& item : unlocking) data::BackpackHandle::RemoveItemByType(item.type, item.id, item.num, 0);
        // The count is read anew at confirmation, after the cost is taken, and moves the next
        // offer on by one row.
        data::RoleHandle::SetBuyBackPackNum(data::RoleHandle::GetBuyBackPackNum() + 1);
        if (BackPackPanelLogic* page = Page()) page->OnClick(page->itemType, true);
        if (pop && pop->logic) pop->logic->CloseOnClick();
      },
      [](ui::PromptPopRef* pop) {
        if (pop && pop->logic) pop->logic->CloseOnClick();
      });
}

// Acts only on prop ids 2001 to 2003. For other props it returns without closing the popup.
void BackPackItemLogic::ItemUse(ui::ItemDetailsPopRef* pop) {
  ui::ItemDetailsPopLogic* details = pop ? pop->logic.Get() : nullptr;
  const data::Table::PropDefine* prop = details ? details->propData : nullptr;
  if (!prop || prop->id < 2001 || prop->id > 2003) return;
  if (data::BackpackHandle::GetItemCountByType(ItemType::Material, prop->id) <= 0) {
    ui::ToolControler::CreatInsufficientTips(prop->id);
    return;
  }
  const int32_t id = prop->id;
  // The first special value is the drop level and the second the number of draws, so {3, 10} asks
  // for GetDrop(3, 10). A value absent from the list counts as 0.
  const int dropLevel = prop->special.size() > 0 ? static_cast<int>(prop->special[0]) : 0;
  const int draws = prop->special.size() > 1 ? static_cast<int>(prop->special[1]) : 0;
  // One piece is taken before anything is drawn, so a failed removal grants no reward.
  if (!data::BackpackHandle::RemoveItemByType(ItemType::Material, id, 1, 0)) return;
  std::vector<Item> drawn = ui::ToolControler::GetDrop(dropLevel, draws);
  if (!drawn.empty()) {
    for (const Item& item : drawn) data::BackpackHandle::AddItemByItem(item);
    if (auto* reward = OpenPage<ui::GetRewardPopRef>(UIType::获得奖励弹窗)) reward->SetData(drawn, nullptr, false, false);
  }
  // The popup closes even when the draw came back empty, as the piece is spent by then.
  details->CloseOnClick();
  if (BackPackPanelLogic* page = Page()) page->OnClick(ItemType::Material, false);
}

}  // namespace lobby
