/*
 * Opens the equipment details popup on pieces with known level rows and checks what it shows and
 * what its taps write to the backpack, the worn gear and the tutorial step. The fixture adds two
 * small kinds to the tables, so that costs, stats and refunds can be worked out by hand. A popup
 * test then makes a piece, opens the popup with the wanted actions, lets frames pass and calls the
 * click handlers. Results are read back by uuid, because the local copy keeps the values it had at
 * opening.
 */
#include "lobby/equipment/equipment_details_pop.h"

#include <gtest/gtest.h>

#include "data/tables/config_handle.h"
#include "lobby/equipment/equipment_refund.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/backpack/gear_world.h"
#include "ui/reward/get_reward_pop.h"

namespace {

using data::Table::Item;
using data::Table::ItemType;
using data::Table::Quality;
using framework::UIType;
using lobby::EquipmentDetailsPopLogic;
using lobby::EquipmentDetailsPopRef;

constexpr int32_t kGold = 1001, kStone = 1006, kReroll = 1007;

// A piece's id names a level row, not a kind: 9102 is the second row of kind 91. Levelling up
// therefore changes the id from 9101 to 9102 while the uuid stays, which is why the tests look a
// piece up by uuid.
class EquipmentDetailsTest : public vesk_test::GearWorld {
 protected:
  using Action = EquipmentDetailsPopLogic::Action;

  void SetUp() override {
    GearWorld::SetUp();
    // Two small kinds beside the sample gear: a blue one whose top row is its
    // second, and a gold one whose first row costs nothing.
    auto& config = *data::ConfigHandle::Config();
    // Blue weapon with one fixed affix (101). Its own decompose list holds 10 gold, the starting
    // point of the refund sums below.
    config.Equipment.push_back({.id = 91, .type = ItemType::Weapon, .decompose = {{ItemType::Material, kGold, 10}},
                                .txt = "普通武器", .icon = "Equip_11", .quality = Quality::Blue, .maxNumber = 1,
                                .mast = {101}, .limit = {1}});
    config.Equipment.push_back({.id = 92, .type = ItemType::Ring, .decompose = {}, .txt = "传说戒指", .icon = "Equip_43",
                                .quality = Quality::Gold, .maxNumber = 1, .mast = {}, .limit = {1}});
    // A row's consume is the price of leaving that row. Going from 9101 to 9102 costs 100 gold and
    // 50 stones, and 9103, the last row of the kind, has no price.
    config.EquipmentLevel.push_back({.kind = 91, .id = 9101,
                                     .consume = {{ItemType::Material, kGold, 100}, {ItemType::Material, kStone, 50}},
                                     .hp = 10, .atk = 5});
    config.EquipmentLevel.push_back({.kind = 91, .id = 9102,
                                     .consume = {{ItemType::Material, kGold, 100}, {ItemType::Material, kStone, 50},
                                                 {ItemType::Material, kReroll, 10}},
                                     .hp = 10, .atk = 8});
    config.EquipmentLevel.push_back({.kind = 91, .id = 9103, .consume = {}, .hp = 20, .atk = 8});
    // Both ring rows are free, yet 9201 still has a row above it. This separates "costs nothing"
    // from "is at the top", which the weapon's last row cannot do.
    config.EquipmentLevel.push_back({.kind = 92, .id = 9201, .consume = {}, .hp = 0, .atk = 3});
    config.EquipmentLevel.push_back({.kind = 92, .id = 9202, .consume = {}, .hp = 0, .atk = 4});
    // Runs after the last push_back, since growing a vector may move its rows and would leave an
    // index built earlier pointing at old storage.
    config.BuildIndexes();
  }

  // An empty action tells the popup that its caller does not offer that button. The two frames
  // after SetData let the popup settle before a test reads its view.
  EquipmentDetailsPopLogic* Details(const data::ItemInfo& piece, Action equip, Action levelUp, Action decompose) {
    auto* pop = lobby::OpenPage<EquipmentDetailsPopRef>(UIType::装备详情弹窗);
    pop->SetData(piece, std::move(equip), std::move(levelUp), std::move(decompose), false);
    Step(2);
    return pop;
  }
  EquipmentDetailsPopLogic* All(const data::ItemInfo& piece) {
    return Details(piece, EquipmentDetailsPopLogic::EquipAction(), EquipmentDetailsPopLogic::LevelUpAction(),
                   EquipmentDetailsPopLogic::DecomposeAction());
  }
  // Takes a game object or a component and reads that object's own active flag, not its parents'.
  // A button can thus count as shown inside a hidden panel, so the panel is checked separately. A
  // null reference counts as hidden.
  template <class T>
  static bool Shown(const engine::Ref<T>& c) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      return c && c->activeSelf();
    } else {
      return c && c->gameObject()->activeSelf();
    }
  }
};

TEST_F(EquipmentDetailsTest, RefundsTakeTheKindsItemsAndRoundedUpSharesOfEveryLowerLevel) {
  struct Share {
    int64_t count;
    float share;
    int64_t part;
  };
  // The expected parts fit a product in single precision, rounded up. 100 x 0.6f lands just above
  // 60 and gives 61, while 10 x 0.6f rounds to exactly 6 and stays 6. Computing in double would
  // turn that 6 into 7.
  for (Share s : {Share{100, 0.6f, 61}, {50, 0.6f, 31}, {10, 0.6f, 6}, {100, 0.3f, 31}, {50, 0.3f, 16}, {10, 0.3f, 3}}) {
    EXPECT_EQ(lobby::DecomposeShare(s.count, s.share), s.part) << s.count << " x " << s.share;
  }
  // Level 3: the stones and stones of the rerolls come in at the full count of the
  // highest row that consumes them, lower rows add their shares.
  const std::vector<Item> bulk = {{ItemType::Material, kGold, 10 + 61 + 61},
                                  {ItemType::Material, kStone, 50 + 31},
                                  {ItemType::Material, kReroll, 10}};
  // Gold is already in the list through the kind's own 10, so rows 9102 and 9101 both add a share
  // of 100. Stones first appear in row 9102 with the full 50, then row 9101 adds 31.
  EXPECT_EQ(lobby::DecomposeRefund(9103, lobby::kBulkDecomposeShare), bulk);
  const std::vector<Item> single = {{ItemType::Material, kGold, 10 + 31 + 31},
                                    {ItemType::Material, kStone, 50 + 16},
                                    {ItemType::Material, kReroll, 10}};
  EXPECT_EQ(lobby::DecomposeRefund(9103, lobby::kSingleDecomposeShare), single);
  // The first level has no lower rows, so the kind's own items are the whole refund. An id without
  // a row gives an empty list.
  EXPECT_EQ(lobby::DecomposeRefund(9101, lobby::kSingleDecomposeShare),
            (std::vector<Item>{{ItemType::Material, kGold, 10}}));
  EXPECT_TRUE(lobby::DecomposeRefund(4242, lobby::kSingleDecomposeShare).empty());

  std::vector<Item> merged = bulk;
  // Merging adds to an entry that is already there and appends a new one: 10 + 5 makes 15 at the
  // same index, and item 1002 becomes the fourth entry.
  lobby::MergeItems(merged, {{ItemType::Material, kReroll, 5}, {ItemType::Material, 1002, 1}});
  EXPECT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[2].num, 15);
}

TEST_F(EquipmentDetailsTest, TheButtonsFollowWhereThePopupWasOpenedAndThePiece) {
  const Action equip = EquipmentDetailsPopLogic::EquipAction();
  const Action levelUp = EquipmentDetailsPopLogic::LevelUpAction();
  const Action decompose = EquipmentDetailsPopLogic::DecomposeAction();
  data::ItemInfo worn = Piece(9101);
  ASSERT_TRUE(data::RoleHandle::SetRoleEquip(ItemType::Weapon, worn.uuid));
  data::ItemInfo wornTop = Piece(9103);
  data::ItemInfo free = Piece(9201);
  // Filled in by hand instead of through Piece, the way a shop would show gear the player does not
  // own.
  data::ItemInfo preview;
  preview.id = 9101;
  preview.entries = {{101, true}};
  struct Case {
    const char* what;
    data::ItemInfo piece;
    bool equipAction, decomposeAction, levelUpAction;
    bool equipShown, levelUpShown, decomposeShown, panelShown, rerollShown, maxShown;
  };
  // The panel and the lock show when at least one of the three buttons does. The max mark follows
  // an empty cost, not the last level: the ring at 9201 shows it together with the level-up
  // button. The first cost cell is its opposite.
  const Case cases[] = {
      {"a shop preview", preview, false, false, false, false, false, false, false, false, false},
      {"a preset slot", Piece(9101), false, false, false, false, false, false, false, false, false},
      {"from the backpack", Piece(9101), true, true, true, true, true, true, true, false, false},
      {"from the hero details", Piece(9101), true, false, true, true, true, false, true, false, false},
      {"the equipped piece", worn, true, true, true, false, true, false, true, false, false},
      {"the equipped piece at its top", wornTop, true, true, true, false, false, false, false, false, true},
      {"a gold piece costing nothing", free, true, true, true, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both weapons share one slot, so the top piece can go on only after the case before it has
    // seen the other one worn. Equipping it earlier would bring back the equip button there.
    if (c.what == std::string("the equipped piece at its top")) {
      ASSERT_TRUE(data::RoleHandle::SetRoleEquip(ItemType::Weapon, wornTop.uuid));
    }
    EquipmentDetailsPopLogic* pop = Details(c.piece, c.equipAction ? equip : nullptr, c.levelUpAction ? levelUp : nullptr,
                                            c.decomposeAction ? decompose : nullptr);
    EquipmentDetailsPopRef* v = pop->viewRef.Get();
    EXPECT_EQ(Shown(v->equipButton), c.equipShown);
    EXPECT_EQ(Shown(v->levelUpButton), c.levelUpShown);
    EXPECT_EQ(Shown(v->decomposeButton), c.decomposeShown);
    EXPECT_EQ(Shown(v->buttonPanel), c.panelShown);
    EXPECT_EQ(Shown(v->suoButton), c.panelShown);
    EXPECT_EQ(Shown(v->TrainingPanel), c.rerollShown);
    EXPECT_EQ(Shown(v->max), c.maxShown);
    EXPECT_EQ(Shown(v->itemItems[0]), !c.maxShown);
    // Gives the popup time to close, so that the next case starts from a fresh opening.
    pop->CloseOnClick();
    Step(30);
  }
}

TEST_F(EquipmentDetailsTest, ThePopupShowsThePiecesLevelStatsAffixesAndCost) {
  Give(kGold, 150);
  data::ItemInfo piece = Piece(1305);
  EquipmentDetailsPopLogic* pop = All(piece);
  EquipmentDetailsPopRef* v = pop->viewRef.Get();
  EXPECT_EQ(v->nameT->text(), Tr("传说武器") + " Lv.5");
  EXPECT_EQ(v->nameT->color(), ui::LocalizedTextManager::GetQualityColor(Quality::Gold));
  EXPECT_EQ(v->hpT->text(), "75");
  EXPECT_EQ(v->atkT->text(), "75");
  EXPECT_EQ(v->icon->sprite()->name(), "Equip_13");
  EXPECT_EQ(v->outlineI->sprite()->name(), "Equip_13_outline");
  // The view has a fixed set of affix rows: the first ones are filled from the piece and the rest
  // must be hidden.
  for (size_t i = 0; i < v->entryItems.size(); ++i) {
    EXPECT_EQ(Shown(v->entryItems[i]), i < piece.entries.size()) << i;
  }
  // The cost cells: owned over needed, red while short.
  EXPECT_EQ(v->itemItems[0]->text->text(), "<color=red>150</color>/3000");
  EXPECT_FALSE(Shown(v->itemItems[2]));
  EXPECT_EQ(v->trainingNumT->text(), "0");
  EXPECT_EQ(v->suoI->sprite()->name(), "UI_ButtonGrey");
  EXPECT_EQ(v->suoButton->GetComponent<engine::RectTransform>()->anchoredPosition(), engine::Vector2(-440, 130));

  // The lock goes down into place.
  v->suoButton->onClick.Invoke();
  // The lock is stored at the tap, before the button has finished moving.
  EXPECT_TRUE(Stored(piece.uuid)->suo);
  EXPECT_EQ(v->suoI2->sprite()->name(), "UI_Lock");
  // Catches the move halfway: the height must lie strictly between 130 and 100 here and be exactly
  // 100 after the second wait.
  Run(0.1);
  const float y = v->suoButton->GetComponent<engine::RectTransform>()->anchoredPosition().y;
  EXPECT_LT(y, 130);
  EXPECT_GT(y, 100);
  Run(0.15);
  EXPECT_EQ(v->suoButton->GetComponent<engine::RectTransform>()->anchoredPosition(), engine::Vector2(-440, 100));
}

TEST_F(EquipmentDetailsTest, LevelUpSpendsTheCostOrShowsTheShortItem) {
  GearTasks();
  data::ItemInfo piece = Piece(9101);
  Give(kGold, 100);
  // One stone short of the 50 needed, with gold enough. The tip must name the stones and the gold
  // must stay at 100, so the whole cost is checked before anything is spent.
  Give(kStone, 49);
  EquipmentDetailsPopLogic* pop = All(piece);
  pop->LevelUpClick();
  EXPECT_EQ(LastTip(), Tr("强化石") + Tr("不足"));
  EXPECT_EQ(Stored(piece.uuid)->id, 9101);
  EXPECT_EQ(Count(kGold), 100);

  Give(kStone, 1);
  pop->LevelUpClick();
  EXPECT_EQ(Stored(piece.uuid)->id, 9102);
  EXPECT_EQ(Count(kGold), 0);
  EXPECT_EQ(Count(kStone), 0);
  // One, not two: the refused tap does not count as progress.
  EXPECT_EQ(TaskProgress(102), 1);
  ASSERT_FALSE(sdk_.events.empty());
  EXPECT_EQ(sdk_.events.back().first, "UpgradeEquipment");
  EXPECT_EQ(sdk_.events.back().second, (platform::EventLabel{{"1", "1"}}));
  // Only the attack rose.
  EXPECT_FALSE(Shown(pop->viewRef->hpUpTex));
  EXPECT_TRUE(Shown(pop->viewRef->atkUpTex));
  EXPECT_EQ(pop->viewRef->nameT->text(), Tr("普通武器") + " Lv.2");

  // A row without a cost still levels up for free.
  data::ItemInfo free = Piece(9201);
  pop = All(free);
  pop->LevelUpClick();
  EXPECT_EQ(Stored(free.uuid)->id, 9202);
}

TEST_F(EquipmentDetailsTest, EquippingHidesEquipAndDecomposeAndKeepsThePopupOpen) {
  data::ItemInfo piece = Piece(9101);
  EquipmentDetailsPopLogic* pop = All(piece);
  pop->EquipClick();
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Weapon), piece.uuid);
  // The popup refills itself after equipping and ends up like the "equipped piece" case above: a
  // worn piece can be neither equipped again nor decomposed, but 9101 still has levels to gain.
  EXPECT_FALSE(Shown(pop->viewRef->equipButton));
  EXPECT_FALSE(Shown(pop->viewRef->decomposeButton));
  EXPECT_TRUE(Shown(pop->viewRef->levelUpButton));
  EXPECT_FALSE(pop->closing());
}

TEST_F(EquipmentDetailsTest, DecomposingALockedPieceRefundsAThirdShareAndCloses) {
  GearTasks();
  data::ItemInfo piece = Piece(9103);
  data::BackpackHandle::LockEquip(ItemType::Weapon, piece);
  EquipmentDetailsPopLogic* pop = All(piece);
  ASSERT_TRUE(Shown(pop->viewRef->decomposeButton)) << "the lock does not keep the piece from here";
  pop->DecomposeClick();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->text->text(), Tr("分解提示"));
  // The dialog must promise exactly what is paid out: 10 + 31 + 31 = 72 gold and 50 + 16 = 66
  // stones.
  EXPECT_EQ(*Dialog()->logic->itemList, lobby::DecomposeRefund(9103, lobby::kSingleDecomposeShare));
  Confirm();
  EXPECT_FALSE(Stored(piece.uuid));
  EXPECT_EQ(Count(kGold), 72);
  EXPECT_EQ(Count(kStone), 66);
  EXPECT_EQ(TaskProgress(103), 1);
  EXPECT_NE(Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗), nullptr);
  EXPECT_EQ(Active<EquipmentDetailsPopRef>(UIType::装备详情弹窗), nullptr);
}

TEST_F(EquipmentDetailsTest, TheTutorialStepsRunFromEquipToTheLevelUpButton) {
  data::ItemInfo piece = Piece(9101);
  // Far more than the 100 gold and 50 stones of one level-up, so the tap that changes nothing
  // further down cannot be explained by a shortage.
  Give(kGold, 1000);
  Give(kStone, 1000);
  // Set before opening, because filling the popup is what moves the step from 204 to 205 and marks
  // tutorial 2 as done.
  data::RoleHandle::SetRunNovice(204);
  EquipmentDetailsPopLogic* pop = All(piece);
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 205);
  EXPECT_TRUE(data::RoleHandle::CheckNovice(2));
  EXPECT_FALSE(Shown(pop->viewRef->noviceButton));
  pop->EquipClick();  // refills: the tutorial button points at itself
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 301);
  EXPECT_TRUE(Shown(pop->viewRef->noviceButton));
  pop->NoviceClick();
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 302);
  EXPECT_FALSE(Shown(pop->viewRef->noviceButton));
  // A level-up tap while a step runs only ends the tutorial; the next one levels up.
  pop->LevelUpClick();
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 0);
  EXPECT_EQ(Stored(piece.uuid)->id, 9101);
  pop->LevelUpClick();
  EXPECT_EQ(Stored(piece.uuid)->id, 9102);
}

}  // namespace
