/*
 * Fills the backpack grid one item type at a time and runs a multi-select mode for decomposing
 * gear in bulk. OnClick loads a tab into showList and sizes the grid. OpenSelect sorts the free
 * gear into per-quality pools, and SelectItem and SelectQuality then move uuids between those
 * pools and selectUUIDList. DecomposeAll previews the refund in a dialog, whose confirmation runs
 * DecomposeSelected. CloseSelect brings the page and the lobby bar back to normal, so the paths
 * that end the mode go through it.
 */
#include "lobby/backpack/back_pack_panel.h"

#include <algorithm>
#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_shortcuts.h"
#include "engine/ui/image.h"
#include "framework/ui/ui_manager.h"
#include "lobby/equipment/equipment_refund.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/lobby_bar/top_panel.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"
#include "ui/common/tool_controler.h"

namespace lobby {

namespace {

using data::Table::Item;
using data::Table::ItemType;
using data::Table::Quality;
using framework::UIManager;
using framework::UIType;

// OpenSelect pools all four types whatever tab is open, so selecting by quality also takes pieces
// the grid is not showing.
constexpr ItemType kGearTypes[] = {ItemType::Weapon, ItemType::Medicine, ItemType::Necklace, ItemType::Ring};

TopPanelLogic* LobbyBar() {
  auto* bar = UIManager::GetActiveUI<TopPanelRef>(UIType::顶部界面);
  return bar ? bar->logic.Get() : nullptr;
}

// A piece without a kind row counts as Quality::None. SelectQuality regroups by this same answer,
// so the quality passed to SelectItem has to agree with it.
Quality QualityOf(const data::ItemInfo& piece) {
  const auto* kind = data::BackpackHandle::GetEquipKind(piece.id);
  return kind ? kind->quality : Quality::None;
}

// A piece is worn when its uuid is the one held in the role's slot for its own type; equal ids are
// not enough, since two copies of one kind differ only by uuid.
bool Equipped(const data::ItemInfo& piece) {
  const auto* kind = data::BackpackHandle::GetEquipKind(piece.id);
  return kind && piece.uuid == data::RoleHandle::GetRoleEquip(kind->type);
}

}  // namespace

VESK_REGISTER_TYPE_WITH(BackPackPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "buttonDic", &BackPackPanelRef::buttonDic);
  engine::SerializeField(b, "infiniteScrollRectUI", &BackPackPanelRef::infiniteScrollRectUI);
  engine::SerializeField(b, "selectButton", &BackPackPanelRef::selectButton);
});
VESK_REGISTER_TYPE(BackPackPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(BackPackPanelLogic);

void BackPackPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

// Rounds up to whole lines of four above the minimum: 0 to 28 entries give 28 cells, 29 give (29 +
// 3) / 4 * 4 = 32.
int32_t BackPackPanelLogic::CellCount(int32_t entries) {
  if (entries < kMinCells) return kMinCells;
  return (entries + kLine - 1) / kLine * kLine;
}

void BackPackPanelLogic::Start() {
  UIBaseLogic::Start();
  BackPackPanelRef* view = viewRef.Get();
  if (!view) return;
  // The listeners hold a Ref and test it, because a click may arrive after this logic is gone.
  engine::Ref<BackPackPanelLogic> self(this);
  for (const auto& [type, button] : view->buttonDic) {
    if (ui::UIButton* b = button.Get()) {
      ItemType t = type;
      b->AddOnClickListener([self, t] { if (self) self->OnClick(t, false); }, true);
    }
  }
  if (ui::UIButton* b = view->selectButton.Get()) {
    b->AddOnClickListener([self] { if (self) self->OpenSelect(); }, true);
  }
}

void BackPackPanelLogic::SetData() {
  OnClick(ItemType::Weapon, false);
  CloseSelect();
  if (BackPackPanelRef* view = viewRef.Get(); view && view->selectButton) {
    view->selectButton->gameObject()->SetActive(true);
  }
}

framework::Task<void> BackPackPanelLogic::OnClick(ItemType type, bool isJumpDown) {
  // Materials cannot be decomposed, so their tab stays shut during multi-select. Gear tabs still
  // open and leave selectUUIDList as it is, so one selection can span several types.
  if (isSelect && type == ItemType::Material) co_return;
  BackPackPanelRef* view = viewRef.Get();
  if (!view) co_return;
  // The open tab's button is disabled and the others enabled. Code may still call this for the
  // open type to reload it, as DecomposeSelected does.
  for (const auto& [t, button] : view->buttonDic) {
    if (ui::UIButton* b = button.Get()) b->SetInteractable(t != type);
  }
  itemType = type;
  showList = ui::ToolControler::BackPackSort(type, data::BackpackHandle::GetItemsByType(type));
  if (type == ItemType::Material) {
    const auto& config = data::ConfigHandle::Config();
    std::erase_if(showList, [&](const data::ItemInfo& e) {
      const auto* prop = config ? config->FindPropByid(e.id) : nullptr;
      // Only materials whose row has display 1 are hidden; an id without a row stays in the list.
      return prop && prop->display == 1;
    });
    CloseSelect();
    if (ui::UIButton* b = view->selectButton.Get()) b->gameObject()->SetActive(false);
  } else if (ui::UIButton* b = view->selectButton.Get()) {
    b->gameObject()->SetActive(true);
  }
  // Cells can outnumber entries: 30 entries give 32 cells, so the last two indexes lie past the
  // end of showList.
  const int32_t n = CellCount(static_cast<int32_t>(showList.size()));
  framework::InfiniteScrollRectUIRef* grid = view->infiniteScrollRectUI.Get();
  if (!grid) co_return;
  co_await grid->Init(n);
  if (!isJumpDown) co_return;
  // The view is looked up again because it may have gone while Init was awaited.
  if (framework::InfiniteScrollRectUIRef* g = viewRef ? viewRef->infiniteScrollRectUI.Get() : nullptr) g->MoveTo(n - 1);
}

void BackPackPanelLogic::OpenSelect() {
  BackPackPanelRef* view = viewRef.Get();
  if (!view) return;
  if (auto it = view->buttonDic.find(ItemType::Material); it != view->buttonDic.end() && it->second) {
    if (auto* image = it->second->GetComponent<engine::Image>()) image->SetColor({0.6f, 0.6f, 0.6f, 1});
  }
  selectUUIDList.clear();
  isSelect = true;
  MoveSelectButton(kSelectX);
  RefreshGrid();
  // The pools are rebuilt on each entry. CloseSelect leaves the old ones in place, so they mean
  // nothing outside the mode.
  qualityNumDic.clear();
  for (ItemType type : kGearTypes) {
    for (const data::ItemInfo& piece : ui::ToolControler::BackPackSort(type, data::BackpackHandle::GetItemsByType(type))) {
      // Pieces with suo set or being worn stay out of the pools, which keeps SelectQuality from
      // sweeping them into a decompose.
      if (piece.suo || Equipped(piece)) continue;
      qualityNumDic[QualityOf(piece)].push_back(piece.uuid);
    }
  }
  ShowPageButtons(1);
  RedrawToggles();
}

void BackPackPanelLogic::CloseSelect() {
  if (BackPackPanelRef* view = viewRef.Get()) {
    if (auto it = view->buttonDic.find(ItemType::Material); it != view->buttonDic.end() && it->second) {
      if (auto* image = it->second->GetComponent<engine::Image>()) image->SetColor({1, 1, 1, 1});
    }
  }
  selectUUIDList.clear();
  isSelect = false;
  MoveSelectButton(kNormalX);
  RefreshGrid();
  ShowPageButtons(0);
  RedrawToggles();
}

// A uuid sits either in its pool or in the selection. With pool [7, 9] and nothing selected,
// picking 7 leaves pool [9] and selection [7] and answers true; picking 7 again gives pool [9, 7],
// an empty selection and false.
bool BackPackPanelLogic::SelectItem(int64_t uuid, Quality quality) {
  auto& pool = qualityNumDic[quality];
  bool selected;
  if (std::find(selectUUIDList.begin(), selectUUIDList.end(), uuid) == selectUUIDList.end()) {
    selectUUIDList.push_back(uuid);
    std::erase(pool, uuid);
    selected = true;
  } else {
    std::erase(selectUUIDList, uuid);
    pool.push_back(uuid);
    selected = false;
  }
  RedrawToggles();
  return selected;
}

// Works as a toggle: while the pool holds anything, the rest of the quality is selected; once it
// is empty, the whole quality is given back, including pieces picked singly before. A quality
// without a pool changes nothing.
void BackPackPanelLogic::SelectQuality(Quality quality) {
  auto it = qualityNumDic.find(quality);
  if (it != qualityNumDic.end()) {
    std::vector<int64_t>& pool = it->second;
    if (!pool.empty()) {
      selectUUIDList.insert(selectUUIDList.end(), pool.begin(), pool.end());
      pool.clear();
    } else {
      std::vector<int64_t> kept;
      for (int64_t uuid : selectUUIDList) {
        std::optional<data::ItemInfo> piece = data::BackpackHandle::GetEquipByUUID(uuid);
        if (piece && QualityOf(*piece) == quality) {
          pool.push_back(uuid);
        } else {
          // Other qualities keep their order of selection. A uuid the backpack no longer knows
          // also stays here, and the decompose skips it with a log line.
          kept.push_back(uuid);
        }
      }
      selectUUIDList = std::move(kept);
    }
  }
  RefreshGrid();
  RedrawToggles();
}

void BackPackPanelLogic::DecomposeAll() {
  if (!isSelect) {
    CloseSelect();
    return;
  }
  if (selectUUIDList.empty()) {
    ui::ToolControler::CreatTips(ui::LocalizedTextManager::Translation("未选择装备", 42));
    return;
  }
  // This sum is only for the dialog. Nothing leaves the backpack until the player confirms, and
  // DecomposeSelected works the refund out afresh.
  std::vector<Item> refund;
  for (int64_t uuid : selectUUIDList) {
    std::optional<data::ItemInfo> piece = data::BackpackHandle::GetEquipByUUID(uuid);
    if (!piece) {
      engine::Debug::LogError("bulk decompose: no piece " + std::to_string(uuid) + "; left out");
      continue;
    }
    MergeItems(refund, DecomposeRefund(piece->id, kBulkDecomposeShare));
  }
  auto* dialog = OpenPage<ui::PromptPopRef>(UIType::通用提示弹窗);
  if (!dialog) return;
  engine::Ref<BackPackPanelLogic> self(this);
  dialog->SetData(
      ui::LocalizedTextManager::Translation("批量分解提示", 42), refund,
      [self](ui::PromptPopRef* pop, const ui::PromptPopLogic::ItemList&) {
        if (self) self->DecomposeSelected();
        if (pop && pop->logic) pop->logic->CloseOnClick();
      },
      [](ui::PromptPopRef* pop) {
        if (pop && pop->logic) pop->logic->CloseOnClick();
      });
}

void BackPackPanelLogic::DecomposeSelected() {
  // Only what was really taken out of the backpack is refunded.
  std::vector<Item> refund;
  for (int64_t uuid : selectUUIDList) {
    std::optional<data::ItemInfo> piece = data::BackpackHandle::GetEquipByUUID(uuid);
    if (!piece) {
      engine::Debug::LogError("bulk decompose: no piece " + std::to_string(uuid) + "; skipped");
      continue;
    }
    const ItemType slot = data::BackpackHandle::GetEquipType(piece->id);
    // Removal comes before the refund is added, so a piece that could not be taken out pays
    // nothing.
    if (!data::BackpackHandle::RemoveItemByType(slot, piece->id, piece->num, uuid)) {
      engine::Debug::LogError("bulk decompose: the piece " + std::to_string(uuid) + " could not be removed; skipped");
      continue;
    }
    MergeItems(refund, DecomposeRefund(piece->id, kBulkDecomposeShare));
  }
  GrantDecomposeRefund(refund);
  // The reload comes first so that showList no longer holds the removed pieces when CloseSelect
  // refreshes the grid. It also has to follow the loop, as CloseSelect empties the list being
  // walked.
  OnClick(itemType, false);
  CloseSelect();
}

void BackPackPanelLogic::OnClose() {
  // Leaving the mode before disposing of the view gives the lobby bar its page buttons back; the
  // bar outlives this page.
  CloseSelect();
  if (BackPackPanelRef* view = viewRef.Get()) view->Dispose();
}

void BackPackPanelLogic::MoveSelectButton(float x) {
  BackPackPanelRef* view = viewRef.Get();
  ui::UIButton* button = view ? view->selectButton.Get() : nullptr;
  if (!button) return;
  engine::DOLocalMoveX(button->transform(), x, 0.2f).SetUpdate(true);
}

void BackPackPanelLogic::RefreshGrid() {
  BackPackPanelRef* view = viewRef.Get();
  if (framework::InfiniteScrollRectUIRef* grid = view ? view->infiniteScrollRectUI.Get() : nullptr) grid->Refresh();
}

// Index 0 is the bar's normal panel and 1 the multi-select one. Without an open bar the call does
// nothing.
void BackPackPanelLogic::ShowPageButtons(int32_t index) {
  if (TopPanelLogic* bar = LobbyBar()) bar->ChangeShowPanel(index, true);
}

void BackPackPanelLogic::RedrawToggles() {
  if (TopPanelLogic* bar = LobbyBar()) bar->UpBackpackToggle(true);
}

}  // namespace lobby
