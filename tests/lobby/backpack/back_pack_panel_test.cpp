/*
 * Drives the backpack page inside the running lobby: each test stocks the stored backpack, opens
 * the page, then acts on it through taps or direct calls and checks the grid, the popups and what
 * is left in storage. Stock, locks and worn gear are set before the page opens, so its first list
 * already reflects them. A piece is followed by uuid: its position in the page's list gives the
 * index under which the grid keeps its cell. Tab switches and popups need stepped frames before
 * their results are read.
 */
#include "lobby/backpack/back_pack_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/tables/config_handle.h"
#include "lobby/backpack/back_pack_item.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/equipment/equipment_refund.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/backpack/gear_world.h"
#include "ui/items/item_details_pop.h"
#include "ui/reward/get_reward_pop.h"

namespace {

using data::Table::ItemType;
using data::Table::Quality;
using framework::UIType;
using lobby::BackPackItemRef;
using lobby::BackPackPanelLogic;
using lobby::BackPackPanelRef;

const std::string kPage = "Canvas/Bottom/背包界面/Root/";

class BackPackPanelTest : public vesk_test::GearWorld {
 protected:
  BackPackPanelLogic* Open() {
    // The bar has to be opened on page 3 first; that is what makes the backpack page active. The
    // result is null if it did not become active.
    OpenBar(3);
    auto* page = Active<BackPackPanelRef>(UIType::背包界面);
    return page ? page->logic.Get() : nullptr;
  }
  framework::InfiniteScrollRect* Grid(BackPackPanelLogic* page) {
    return page->viewRef->infiniteScrollRectUI->infiniteScroll;
  }
  // The cell showing entry `index`, null when it is not laid out.
  BackPackItemRef* Cell(BackPackPanelLogic* page, int32_t index) {
    // The map is keyed by entry index and holds laid-out cells only, so an index far down the
    // list, or -1 from IndexOf, finds nothing.
    auto& cells = Grid(page)->visibleObjs;
    auto it = cells.find(index);
    return it == cells.end() ? nullptr : it->second.gameObject->GetComponent<BackPackItemRef>();
  }
  // Switches the tab as a tap would and steps two frames so the grid has cells for the new list.
  // The page may refuse the switch, so callers check itemType where that matters.
  void Show(BackPackPanelLogic* page, ItemType type) {
    page->OnClick(type, false);
    Step(2);
  }
  // Index of the piece in the tab's list.
  int32_t IndexOf(BackPackPanelLogic* page, int64_t uuid) {
    auto it = std::find_if(page->showList.begin(), page->showList.end(), [&](const auto& e) { return e.uuid == uuid; });
    return it == page->showList.end() ? -1 : static_cast<int32_t>(it - page->showList.begin());
  }
  // A missing object counts as hidden. Only the object's own flag is read, not whether its parents
  // are active.
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(BackPackPanelTest, TheGridShowsAtLeastSevenLinesElseWholeLinesOfFour) {
  // Each pair is entries and expected cells. 29 entries need eight lines of four, so 32 cells; 0
  // to 28 entries all fit the minimum of seven lines, so 28.
  for (auto [entries, cells] : {std::pair{0, 28}, {27, 28}, {28, 28}, {29, 32}, {32, 32}, {33, 36}}) {
    EXPECT_EQ(BackPackPanelLogic::CellCount(entries), cells) << entries;
  }
  // 29 weapons are one more than the minimum grid holds, so the weapon tab must grow to 32 cells
  // while the empty ring tab falls back to 28.
  for (int i = 0; i < 29; ++i) Piece(1101);
  Give(1005, 30);  // pass experience is kept out of the list
  Give(1001, 12345);
  BackPackPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->itemType, ItemType::Weapon);
  EXPECT_EQ(Grid(page)->dataCount, 32);
  Show(page, ItemType::Ring);
  EXPECT_EQ(Grid(page)->dataCount, 28);

  // Padding cells carry the same component as filled ones, but with no item and a blank number, so
  // nothing from the previous tab may remain in them.
  BackPackItemRef* empty = Cell(page, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->logic->itemInfo);
  EXPECT_EQ(empty->numT->text(), "");

  Show(page, ItemType::Material);
  // Two materials were given, yet one is listed: 1005 is filtered out and 1001 stays. Its 12345 is
  // shown in thousands with one decimal, 12.3K.
  ASSERT_EQ(page->showList.size(), 1u);
  EXPECT_EQ(page->showList[0].id, 1001);
  EXPECT_EQ(Cell(page, 0)->numT->text(), "12.3K");
  EXPECT_FALSE(Shown(page->viewRef->selectButton->gameObject()));
  // Each tab but the shown one can be tapped.
  for (const auto& [type, button] : page->viewRef->buttonDic) {
    EXPECT_EQ(button->interactable(), type != ItemType::Material) << static_cast<int>(type);
  }
}

TEST_F(BackPackPanelTest, AGearCellShowsItsLevelAndMarksAndOpensItsDetails) {
  data::ItemInfo worn = Piece(1305);
  data::ItemInfo locked = Piece(1101);
  // One piece is worn and the other locked, so each mark is checked both on the cell that must
  // show it and on the one that must not.
  data::BackpackHandle::LockEquip(ItemType::Weapon, locked);
  ASSERT_TRUE(data::RoleHandle::SetRoleEquip(ItemType::Weapon, worn.uuid));
  BackPackPanelLogic* page = Open();
  BackPackItemRef* first = Cell(page, 0);
  ASSERT_EQ(first->logic->itemInfo->uuid, worn.uuid) << "the equipped piece comes first";
  EXPECT_EQ(first->numT->text(), "Lv.5");
  EXPECT_TRUE(Shown(first->yzb));
  EXPECT_FALSE(Shown(first->suoIcon));
  EXPECT_EQ(first->iconI->sprite()->name(), "Equip_13");
  EXPECT_EQ(first->outLine->sprite()->name(), "Equip_13_outline");
  EXPECT_EQ(first->bgI->sprite()->name(), "圆角稀有度Gold");
  BackPackItemRef* second = Cell(page, 1);
  EXPECT_FALSE(Shown(second->yzb));
  EXPECT_TRUE(Shown(second->suoIcon));

  first->button->onClick.Invoke();
  Step(2);
  auto* details = Active<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗);
  ASSERT_NE(details, nullptr);
  // Comparing uuids proves that the popup got this very piece, not merely one with the same table
  // id.
  EXPECT_EQ(details->logic->equip.uuid, worn.uuid);
}

TEST_F(BackPackPanelTest, MultiSelectRefusesLockedAndEquippedPiecesAndSelectsByQualityOverEveryType) {
  data::RoleHandle::SaveNovice(2);  // past the lobby's tutorial, whose overlay holds other taps back
  data::ItemInfo worn = Piece(1101);
  data::ItemInfo locked = Piece(1102);
  data::BackpackHandle::LockEquip(ItemType::Weapon, locked);
  data::ItemInfo sword = Piece(1103);
  data::ItemInfo ring = Piece(4101);
  data::ItemInfo blue = Piece(1201);
  ASSERT_TRUE(data::RoleHandle::SetRoleEquip(ItemType::Weapon, worn.uuid));
  BackPackPanelLogic* page = Open();
  Tap(kPage + "SelectHolder/Origin/Select");
  ASSERT_TRUE(page->isSelect);
  // The lists hold what may still be selected, grouped by quality over all gear types: the ring is
  // there although the weapon tab is showing. The worn and locked pieces are in neither list.
  EXPECT_EQ(page->qualityNumDic.at(Quality::White), (std::vector<int64_t>{sword.uuid, ring.uuid}));
  EXPECT_EQ(page->qualityNumDic.at(Quality::Blue), (std::vector<int64_t>{blue.uuid}));
  auto* bar = Active<lobby::TopPanelRef>(UIType::顶部界面);
  // The bars slide, so their position is compared only after the movement has had time to end.
  // Panel 1 is the selection bar and panel 0 the page buttons.
  Run(0.3);
  EXPECT_EQ(bar->downPanelList[1]->transform()->localPosition().y, lobby::TopPanelLogic::kBarUp);

  // The cell is looked up again for each tap. The piece must be in the shown tab and laid out, as
  // the lookup is dereferenced unchecked; the ring would not qualify here.
  auto tap = [&](int64_t uuid) { Cell(page, IndexOf(page, uuid))->logic->OnSelectClick(); };
  tap(locked.uuid);
  EXPECT_EQ(LastTip(), Tr("装备已锁定"));
  tap(worn.uuid);
  EXPECT_EQ(LastTip(), Tr("无法分解已装备装备"));
  EXPECT_TRUE(page->selectUUIDList.empty());
  tap(sword.uuid);
  EXPECT_EQ(page->selectUUIDList, (std::vector<int64_t>{sword.uuid}));
  EXPECT_TRUE(Shown(Cell(page, IndexOf(page, sword.uuid))->gou));
  EXPECT_TRUE(Shown(Cell(page, IndexOf(page, locked.uuid))->suo));
  EXPECT_TRUE(Shown(Cell(page, IndexOf(page, worn.uuid))->equipObj));

  // The material tab is refused while selecting.
  Show(page, ItemType::Material);
  EXPECT_EQ(page->itemType, ItemType::Weapon);
  EXPECT_TRUE(page->isSelect);

  // A whole quality: the ring too, then all of it back; the two lists never share a uuid.
  auto consistent = [&] {
    // The set drops repeats while n counts them, so equal sizes mean no uuid is held twice. The
    // total of 3 (sword, ring, blue) means none was lost: after White is selected, 2 selected plus
    // 1 left in Blue.
    std::set<int64_t> seen(page->selectUUIDList.begin(), page->selectUUIDList.end());
    size_t n = page->selectUUIDList.size();
    for (const auto& [q, list] : page->qualityNumDic) {
      seen.insert(list.begin(), list.end());
      n += list.size();
    }
    return seen.size() == n && n == 3;
  };
  // The sword is already selected, so only the ring moves over and is appended after it.
  page->SelectQuality(Quality::White);
  EXPECT_EQ(page->selectUUIDList, (std::vector<int64_t>{sword.uuid, ring.uuid}));
  EXPECT_TRUE(page->qualityNumDic.at(Quality::White).empty());
  EXPECT_TRUE(consistent());
  page->SelectQuality(Quality::Blue);
  // With no white piece left to select, the same call works in reverse and returns both to their
  // list, leaving the blue one selected.
  page->SelectQuality(Quality::White);
  EXPECT_EQ(page->selectUUIDList, (std::vector<int64_t>{blue.uuid}));
  EXPECT_EQ(page->qualityNumDic.at(Quality::White), (std::vector<int64_t>{sword.uuid, ring.uuid}));
  EXPECT_TRUE(consistent());
  page->SelectQuality(Quality::Purple);  // no such pieces: nothing changes
  EXPECT_EQ(page->selectUUIDList.size(), 1u);

  // Leaving the mode puts the page buttons back.
  Tap("Canvas/Middle/顶部界面/Root/DownPanels/SelectBar/Close");
  Run(0.3);
  EXPECT_FALSE(page->isSelect);
  EXPECT_EQ(bar->downPanelList[0]->transform()->localPosition().y, lobby::TopPanelLogic::kBarUp);
}

TEST_F(BackPackPanelTest, BulkDecomposeRefundsMergedSharesRemovesThePiecesAndCountsOneTask) {
  // The weekly tasks must exist before the decomposition, or there would be no progress to read
  // for task 103.
  GearTasks();
  data::ItemInfo sword = Piece(1103);
  data::ItemInfo ring = Piece(4102);
  BackPackPanelLogic* page = Open();
  page->DecomposeAll();  // outside the mode: only leaves it
  EXPECT_EQ(Dialog(), nullptr);
  page->OpenSelect();
  page->DecomposeAll();
  // Inside the mode an empty selection is answered by a toast, and no confirm dialog opens.
  EXPECT_EQ(LastTip(), Tr("未选择装备"));
  EXPECT_EQ(Dialog(), nullptr);

  page->SelectQuality(Quality::White);
  // Balances are taken before confirming, because the refund is checked as a difference rather
  // than a total.
  const int64_t gold = Count(1001), stones = Count(1006);
  page->DecomposeAll();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->text->text(), Tr("批量分解提示"));
  std::vector<data::Table::Item> expected = lobby::DecomposeRefund(1103, lobby::kBulkDecomposeShare);
  lobby::MergeItems(expected, lobby::DecomposeRefund(4102, lobby::kBulkDecomposeShare));
  ASSERT_EQ(expected.size(), 2u) << "the two pieces' stones and gold merge";
  // Vector equality also compares order, so the dialog must merge the shares in the sequence used
  // here: sword first, then ring.
  EXPECT_EQ(*Dialog()->logic->itemList, expected);

  Confirm();
  EXPECT_FALSE(Stored(sword.uuid));
  EXPECT_FALSE(Stored(ring.uuid));
  for (const auto& item : expected) {
    // The choice of starting balance relies on the refund holding just two ids, gold 1001 and
    // stones 1006; a third kind would be measured against the stones.
    EXPECT_EQ(Count(item.id) - (item.id == 1001 ? gold : stones), item.num) << item.id;
  }
  EXPECT_EQ(TaskProgress(103), 1) << "one batch, one decomposition";
  EXPECT_NE(Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗), nullptr);
  EXPECT_FALSE(page->isSelect);
  EXPECT_TRUE(page->showList.empty());
}

TEST_F(BackPackPanelTest, AChestIsUsedUpEvenWhenItsDropIsEmpty) {
  Give(2001, 2);
  BackPackPanelLogic* page = Open();
  Show(page, ItemType::Material);
  // Uses one chest from the first list entry, so the material tab must be showing and not empty.
  // The 30 frames let the popups settle before the checks.
  auto use = [&] {
    auto* pop = lobby::OpenPage<ui::ItemDetailsPopRef>(UIType::道具详情弹窗);
    pop->SetData(page->showList[0], lobby::BackPackItemLogic::ItemUse);
    Step(2);
    EXPECT_TRUE(pop->viewRef->useButton->gameObject()->activeSelf());
    pop->UseClick();
    Step(30);
  };
  use();
  EXPECT_EQ(Count(2001), 1);
  // The drop may be any kind of gear, so the four types are summed: exactly one new piece,
  // whichever type it is.
  EXPECT_EQ(data::BackpackHandle::GetItemsByType(ItemType::Weapon).size() +
                data::BackpackHandle::GetItemsByType(ItemType::Medicine).size() +
                data::BackpackHandle::GetItemsByType(ItemType::Necklace).size() +
                data::BackpackHandle::GetItemsByType(ItemType::Ring).size(),
            1u);
  auto* reward = Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗);
  ASSERT_NE(reward, nullptr);
  // The first reward popup has to be closed here, otherwise the later check that no reward shows
  // would find this one.
  reward->logic->ClosePlane(true);
  Step(30);
  EXPECT_EQ(Active<ui::ItemDetailsPopRef>(UIType::道具详情弹窗), nullptr);

  // A drop level without rows: the chest still goes, and no reward shows.
  for (auto& prop : data::ConfigHandle::Config()->Prop) {
    // The loaded table is edited in place after the first chest was used, so only the second use
    // meets the empty drop.
    if (prop.id == 2001) prop.special = {99, 1};
  }
  use();
  EXPECT_EQ(Count(2001), 0);
  EXPECT_EQ(Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗), nullptr);
  EXPECT_EQ(Active<ui::ItemDetailsPopRef>(UIType::道具详情弹窗), nullptr);
  EXPECT_EQ(page->itemType, ItemType::Material);
  EXPECT_TRUE(page->showList.empty());
}

}  // namespace
