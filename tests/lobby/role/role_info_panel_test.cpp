// The hero details: attributes, the gear slots, the backpack grid and the presets.
#include "lobby/role/role_info_panel.h"

#include <gtest/gtest.h>

#include "data/tables/config_handle.h"
#include "lobby/equipment/equipment_comparison_pop.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/role/select_equip_item.h"
#include "tests/lobby/backpack/gear_world.h"
#include "ui/common/tool_controler.h"

namespace {

using data::Table::ItemType;
using framework::UIType;
using lobby::RoleInfoPanelLogic;
using lobby::RoleInfoPanelRef;
using lobby::SelectEquipItemRef;

// The fixture opens the hero details above the lobby bar and reads them through the page's
// viewRef. Slot numbers are positions in equipmentList: 0 is the weapon, 1 is ItemType::Medicine,
// which the tests also call armour, 2 is the necklace and 3 the ring. For the tabs,
// ChangePageClick takes 1 for the gear grid and 2 for the presets.
class RoleInfoPanelTest : public vesk_test::GearWorld {
 protected:
  RoleInfoPanelLogic* Open(int32_t hero) {
    OpenBar(1);
    auto* page = lobby::OpenPage<RoleInfoPanelRef>(UIType::角色详情界面);
    page->SetData(hero);
    Step(3);
    return page;
  }
  framework::InfiniteScrollRect* Grid(RoleInfoPanelLogic* page) {
    return page->viewRef->infiniteScrollRectUI->infiniteScroll;
  }
  // An index that is not laid out gives null, because visibleObjs holds just the cells in view.
  // The tests dereference the result directly, so an index they use has to be on screen.
  SelectEquipItemRef* Cell(RoleInfoPanelLogic* page, int32_t index) {
    auto& cells = Grid(page)->visibleObjs;
    auto it = cells.find(index);
    return it == cells.end() ? nullptr : it->second.gameObject->GetComponent<SelectEquipItemRef>();
  }
  lobby::EquipmentItemLogic* Slot(RoleInfoPanelLogic* page, int i) { return page->viewRef->equipmentList[i]->logic.Get(); }
  void TapSlot(RoleInfoPanelLogic* page, int i) {
    page->viewRef->equipmentList[i]->button->onClick.Invoke();
    Step(2);
  }
  std::string Attr(RoleInfoPanelLogic* page, int i) { return page->viewRef->attributesList[i]->text(); }
};

TEST_F(RoleInfoPanelTest, TheGridHoldsAtLeastFourLinesAndTakesTheWornPieceOutOfTheList) {
  // The count is rounded up to whole lines of four, with a floor of 16. So 17 pieces need five
  // lines, which is 20 cells, and 21 pieces need six, which is 24.
  for (auto [pieces, cells] : {std::pair{0, 16}, {5, 16}, {16, 16}, {17, 20}, {21, 24}}) {
    EXPECT_EQ(RoleInfoPanelLogic::CellCount(pieces), cells) << pieces;
  }
  std::vector<data::ItemInfo> weapons;
  // The ids run from 1101 to 1105, and the piece made last leads the grid. Five pieces fill cells
  // 0 to 4, so cell 5 is the first padding cell and shows the transparent icon.
  for (int i = 0; i < 5; ++i) weapons.push_back(Piece(1101 + i));
  RoleInfoPanelLogic* page = Open(1);
  page->ChangePageClick(1);
  Step(2);
  EXPECT_EQ(page->select, ItemType::Weapon);
  EXPECT_EQ(Grid(page)->dataCount, 16);
  EXPECT_EQ(Cell(page, 0)->equip->id, 1105) << "without a worn piece the pieces start at cell 0";
  EXPECT_FALSE(Cell(page, 5)->equip);
  EXPECT_EQ(Cell(page, 5)->icon->sprite()->name(), "透明");

  // This makes 17 weapons. The worn one leaves the list and a take-off cell goes in front, so cell
  // 0 takes off, cells 1 to 16 hold the other pieces and cell 17 is padding. Those 17 used cells
  // round up to 20.
  for (int i = 0; i < 12; ++i) weapons.push_back(Piece(1101));
  ASSERT_TRUE(data::RoleHandle::SetRoleEquip(ItemType::Weapon, weapons[2].uuid));
  page->ChangeBackPack(0, ItemType::Weapon);
  Step(2);
  EXPECT_EQ(Grid(page)->dataCount, 20);
  SelectEquipItemRef* takeOff = Cell(page, 0);
  EXPECT_FALSE(takeOff->equip);
  EXPECT_EQ(takeOff->icon->sprite()->name(), "角色(21)");
  std::set<int64_t> listed;
  for (int i = 1; i <= 16; ++i) {
    ASSERT_TRUE(Cell(page, i)->equip) << i;
    // Thirteen of the weapons share the id 1101, so the uuid is what tells pieces apart. Sixteen
    // different uuids in sixteen cells prove that no piece is listed twice.
    listed.insert(Cell(page, i)->equip->uuid);
    // Besides its own piece, a cell carries the worn one in eq, the piece it would replace.
    EXPECT_EQ(Cell(page, i)->eq->uuid, weapons[2].uuid);
  }
  EXPECT_EQ(listed.size(), 16u);
  EXPECT_FALSE(listed.count(weapons[2].uuid));
  EXPECT_FALSE(Cell(page, 17)->equip);

  // A piece with one worn compares; taking off empties the slot.
  Cell(page, 1)->button->onClick.Invoke();
  Step(2);
  auto* compare = Active<lobby::EquipmentComparisonPopRef>(UIType::装备对比弹窗);
  ASSERT_NE(compare, nullptr);
  // The uuid is copied before the click, so the later checks do not have to read it from a popup
  // that may have closed.
  const int64_t candidate = compare->logic->newEquip.uuid;
  compare->logic->EquipClick();
  Step(30);
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Weapon), candidate);
  EXPECT_EQ(Slot(page, 0)->equipmentUUID, candidate) << "the page shows the new piece";
  // With nothing worn, 17 pieces are listed and there is no take-off cell, which again rounds up
  // to 20. The count therefore cannot show the change, and the piece in cell 0 does.
  Cell(page, 0)->XieXiaClick();
  Step(2);
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Weapon), 0);
  EXPECT_EQ(Slot(page, 0)->equipmentUUID, 0);
  EXPECT_EQ(Slot(page, 0)->viewRef->iconI->sprite()->name(), "占位Weapon");
  EXPECT_EQ(Grid(page)->dataCount, 20);
  EXPECT_TRUE(Cell(page, 0)->equip) << "no take-off cell once nothing is worn";
}

// A tap on a slot whose kind the grid is not showing switches the grid to that kind, even when the
// slot is filled. The details open on the second tap of the ring slot, once the grid already shows
// rings.
TEST_F(RoleInfoPanelTest, SlotTapsOpenTheGridOnTheirKindOrThePiecesDetails) {
  data::ItemInfo ring = Piece(4103);
  ASSERT_TRUE(data::RoleHandle::SetRoleEquip(ItemType::Ring, ring.uuid));
  RoleInfoPanelLogic* page = Open(1);
  EXPECT_TRUE(page->viewRef->attributesPanel->activeSelf());
  TapSlot(page, 2);  // the empty necklace slot on the attributes tab
  EXPECT_TRUE(page->viewRef->equipPanel->activeSelf());
  EXPECT_FALSE(page->viewRef->attributesPanel->activeSelf());
  EXPECT_EQ(page->select, ItemType::Necklace);
  EXPECT_FALSE(page->viewRef->changeButton->interactable());
  TapSlot(page, 1);  // another kind's slot switches the grid
  EXPECT_EQ(page->select, ItemType::Medicine);
  EXPECT_EQ(Active<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗), nullptr);
  TapSlot(page, 3);
  EXPECT_EQ(page->select, ItemType::Ring);
  TapSlot(page, 3);  // the kind shown, with a piece in it: its details
  auto* details = Active<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->logic->equip.uuid, ring.uuid);
  EXPECT_FALSE(details->logic->decomposeClick) << "no decompose from the hero details";
  details->logic->CloseOnClick();
  // The first details popup needs time to close. If it were still active, the last check could
  // pass on it instead of on a newly opened one.
  Step(30);
  page->ChangePageClick(2);
  TapSlot(page, 3);  // the presets tab routes like the attributes tab
  EXPECT_NE(Active<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗), nullptr);
}

// Hero 3 is shown while hero 1 is in use, so reading the hero in use by mistake would give the
// wrong row.
TEST_F(RoleInfoPanelTest, TheAttributesAreTheShownHerosCombinedWithThePlayersGear) {
  data::RoleHandle::UnlockRole(3);
  data::RoleHandle::SetUseRole(1);
  data::ItemInfo sword = Piece(1305);
  RoleInfoPanelLogic* page = Open(3);
  EXPECT_TRUE(page->viewRef->useButton->gameObject()->activeSelf());
  EXPECT_FALSE(page->viewRef->useing->activeSelf());
  // The lambda fetches the combined data anew on each call, so it follows gear changes, while bare
  // keeps the value from before the sword.
  auto combined = [] { return *data::RoleHandle::GetRoleCombineData(3); };
  const int32_t bare = combined().hp;
  EXPECT_EQ(Attr(page, 0), std::to_string(bare));
  EXPECT_EQ(Attr(page, 8), ui::ToolControler::AttributesChanging(combined().pickingregion, data::Table::FormatType::V, ""));
  EXPECT_EQ(Attr(page, 13), ui::ToolControler::AttributesChanging(combined().exincreased,
                                                                   data::Table::FormatType::x100F1BF, ""));

  // Equipped from the details popup: the page follows.
  auto* details = lobby::OpenPage<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗);
  // The equip and level-up actions are default-constructed, so the page gets no callback of its
  // own from this popup and has to learn of the change another way. It does so within the click,
  // as no step is run before the labels are read.
  details->SetData(sword, lobby::EquipmentDetailsPopLogic::EquipAction(), lobby::EquipmentDetailsPopLogic::LevelUpAction(),
                   nullptr, false);
  details->EquipClick();
  EXPECT_EQ(Attr(page, 0), std::to_string(combined().hp));
  // The label check alone would also hold if the sword changed nothing, so the health must have
  // grown too.
  EXPECT_GT(combined().hp, bare);
  EXPECT_EQ(Slot(page, 0)->equipmentUUID, sword.uuid);

  page->UseClick();
  EXPECT_EQ(data::RoleHandle::GetUseRole(), 3);
  EXPECT_FALSE(page->viewRef->useButton->gameObject()->activeSelf());
  EXPECT_TRUE(page->viewRef->useing->activeSelf());
}

TEST_F(RoleInfoPanelTest, PresetsStoreACopyAndPutOnWhatIsStillThere) {
  data::ItemInfo sword = Piece(1101), armour = Piece(2101), ring = Piece(4101);
  data::RoleHandle::SetRoleEquip(ItemType::Weapon, sword.uuid);
  data::RoleHandle::SetRoleEquip(ItemType::Medicine, armour.uuid);
  data::RoleHandle::SetRoleEquip(ItemType::Ring, ring.uuid);
  RoleInfoPanelLogic* page = Open(1);
  page->ChangePageClick(2);
  Step(2);
  lobby::PresetItemRef* row = page->viewRef->presetList[0].Get();
  row->saveButton->onClick.Invoke();
  const int32_t index = row->index;
  EXPECT_EQ(data::RoleHandle::GetPreset(index).weaponEquip.uuid, sword.uuid);
  EXPECT_EQ(row->equipmentList[0]->logic->equipmentUUID, sword.uuid);

  // Later changes leave the preset as saved.
  data::ItemInfo other = Piece(1102);
  data::RoleHandle::SetRoleEquip(ItemType::Weapon, other.uuid);
  data::RoleHandle::SetRoleEquip(ItemType::Ring, 0);
  EXPECT_EQ(data::RoleHandle::GetPreset(index).weaponEquip.uuid, sword.uuid);

  // The saved armour is gone: its slot keeps what it has, the others are put on.
  data::ItemInfo newArmour = Piece(2102);
  // The new armour goes on before the old one is removed, so the removed piece is not the worn
  // one. Using the preset then swaps the weapon back, refills the emptied ring slot and leaves the
  // new armour, because the saved uuid is no longer in the backpack.
  data::RoleHandle::SetRoleEquip(ItemType::Medicine, newArmour.uuid);
  data::BackpackHandle::RemoveItemByType(ItemType::Medicine, armour.id, 1, armour.uuid);
  row->useButton->onClick.Invoke();
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Weapon), sword.uuid);
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Medicine), newArmour.uuid);
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Ring), ring.uuid);
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Necklace), 0);
  EXPECT_EQ(Slot(page, 0)->equipmentUUID, sword.uuid);
  // The row is refreshed explicitly here before its slots are read again.
  page->UpPreset();
  EXPECT_EQ(row->equipmentList[1]->logic->equipmentUUID, 0) << "a preset slot whose piece is gone shows empty";

  // A filled preset slot shows its piece without actions.
  row->equipmentList[0]->button->onClick.Invoke();
  auto* details = Active<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗);
  ASSERT_NE(details, nullptr);
  EXPECT_FALSE(details->logic->equipClick);
  EXPECT_FALSE(details->logic->levelUpClick);
}

TEST_F(RoleInfoPanelTest, TheTutorialMovesFromTheGearTabToTheFirstPiece) {
  // The piece exists before the page opens, so the gear tab has a first piece for the tutorial to
  // move to. Opening the page takes the step from 202 to 203, and pressing changeButton takes it
  // to 204.
  Piece(1101);
  data::RoleHandle::SetRunNovice(202);
  RoleInfoPanelLogic* page = Open(1);
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 203);
  page->viewRef->changeButton->onClick.Invoke();
  Step(3);
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 204);
}

}  // namespace
