// The affix rows, the comparison popup and the affix re-roll with its result popup.
#include <gtest/gtest.h>

#include <set>

#include "data/tables/config_handle.h"
#include "lobby/equipment/entry_item.h"
#include "lobby/equipment/equipment_comparison_pop.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/equipment/equipment_training_details_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/backpack/gear_world.h"

namespace {

using data::Table::ItemType;
using framework::UIType;
using lobby::EquipmentDetailsPopLogic;
using lobby::EquipmentDetailsPopRef;
using lobby::EquipmentTrainingDetailsPopRef;

constexpr int32_t kGold = 1001, kReroll = 1007;

// Opens the popups on real pieces and follows the affixes from the details popup through the price
// dialog to the result popup.
class EquipmentTrainingTest : public vesk_test::GearWorld {
 protected:
  EquipmentDetailsPopLogic* Details(const data::ItemInfo& piece) {
    auto* pop = lobby::OpenPage<EquipmentDetailsPopRef>(UIType::装备详情弹窗);
    pop->SetData(piece, EquipmentDetailsPopLogic::EquipAction(), EquipmentDetailsPopLogic::LevelUpAction(),
                 EquipmentDetailsPopLogic::DecomposeAction(), false);
    Step(2);
    return pop;
  }
  // Looks the popup up anew at each call and gives null once it has closed, so it also serves as
  // the check that it is gone.
  lobby::EquipmentTrainingDetailsPopLogic* Result() {
    auto* view = Active<EquipmentTrainingDetailsPopRef>(UIType::装备洗练对比弹窗);
    return view ? view->logic.Get() : nullptr;
  }
  static const data::Table::EntryDefine* Row(int32_t id) { return data::ConfigHandle::Config()->FindEntryByid(id); }
};

TEST_F(EquipmentTrainingTest, AnAffixRowGreysUntilItsLevelAndMarksTheLevelThatSwitchedItOn) {
  struct Case {
    int32_t equipLevel;
    bool isLevelUp;
    int32_t state;
  };
  // Affix 12 works from level 4.
  for (Case c : {Case{3, false, 0}, {3, true, 0}, {4, false, 2}, {4, true, 1}, {5, false, 2}, {5, true, 2}}) {
    EXPECT_EQ(lobby::EntryItem::StateFor(4, c.equipLevel, c.isLevelUp), c.state) << c.equipLevel << c.isLevelUp;
  }
  data::ItemInfo piece = Piece(1303);
  // Set by hand so that the rows are known: affix 12 is still off at level 3, and 101 is a fixed
  // one, the kind that shows tbg.
  piece.entries = {{12, false}, {101, true}};
  data::BackpackHandle::AddNewEquipment(piece);
  EquipmentDetailsPopLogic* pop = Details(piece);
  lobby::EntryItem* row = pop->viewRef->entryItems[0].Get();
  EXPECT_EQ(row->levelT->text(), "Lv.4");
  EXPECT_EQ(row->infoT->color(), engine::Color(0.6f, 0.6f, 0.6f, 1));
  EXPECT_EQ(row->animator->GetInteger("state"), 0);
  EXPECT_FALSE(row->tbg->activeSelf());
  EXPECT_TRUE(pop->viewRef->entryItems[1]->tbg->activeSelf());

  // Enough for both level-ups, as a refused one would leave the states unchanged.
  Give(kGold, 100000);
  Give(1006, 100);
  // Goes from level 3 to 4, where affix 12 starts to work. The popup refills the same row objects,
  // so the row pointer stays usable, and 101 keeps state 2 because it was on before.
  pop->LevelUpClick();
  EXPECT_EQ(row->animator->GetInteger("state"), 1) << "switched on by this level-up";
  EXPECT_EQ(row->infoT->color(), engine::Color(0.85f, 0.85f, 1, 1));
  EXPECT_EQ(pop->viewRef->entryItems[1]->animator->GetInteger("state"), 2);
  pop->LevelUpClick();
  EXPECT_EQ(row->animator->GetInteger("state"), 2);
}

TEST_F(EquipmentTrainingTest, TheReRollPriceRisesWithTheCountUpToTheLastRow) {
  const auto& rows = data::ConfigHandle::Config()->Training;
  ASSERT_EQ(rows.size(), 10u);
  // The row is the count plus one, capped at the last: 0 gives row 1, 9 gives row 10, and 10 or 37
  // stay there. The size check above guards these numbers.
  for (auto [count, row] : {std::pair{0, 1}, {4, 5}, {9, 10}, {10, 10}, {37, 10}}) {
    ASSERT_NE(EquipmentDetailsPopLogic::TrainingPrice(count), nullptr);
    EXPECT_EQ(EquipmentDetailsPopLogic::TrainingPrice(count)->id, row) << count;
  }
}

TEST_F(EquipmentTrainingTest, AReRollRedrawsOnlyTheDrawnAffixesAndCountsEvenWhenDeclined) {
  data::ItemInfo piece = Piece(1305);  // gold: one fixed affix, three in all
  // Locked before the copy is taken, so that the draw can be seen to carry the lock over.
  data::BackpackHandle::LockEquip(ItemType::Weapon, piece);
  const data::ItemInfo before = *Stored(piece.uuid);
  Give(kReroll, 1);
  // One gold short of the first row's 500, while the single re-roll item is enough.
  Give(kGold, 499);
  EquipmentDetailsPopLogic* pop = Details(before);
  ASSERT_TRUE(pop->viewRef->TrainingPanel->activeSelf());
  pop->viewRef->trainingButton->onClick.Invoke();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->text->text(), Tr("洗练提示"));
  EXPECT_EQ(*Dialog()->logic->itemList, EquipmentDetailsPopLogic::TrainingPrice(0)->price);
  Dialog()->logic->SureClick();
  // Time enough for a closing dialog to disappear, so finding it afterwards means the refusal left
  // it open.
  Step(30);
  EXPECT_EQ(LastTip(), Tr("金币") + Tr("不足"));
  EXPECT_NE(Dialog(), nullptr) << "the dialog stays open";
  EXPECT_EQ(Count(kReroll), 1);
  EXPECT_EQ(Stored(piece.uuid)->TrainingNum, 0);

  // Completes the price exactly; the dialog still open from the refused try is confirmed.
  Give(kGold, 1);
  Confirm();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Count(kReroll), 0);
  EXPECT_EQ(Count(kGold), 0);
  EXPECT_EQ(Stored(piece.uuid)->TrainingNum, 1) << "counted with the payment";
  lobby::EquipmentTrainingDetailsPopLogic* result = Result();
  ASSERT_NE(result, nullptr);
  // A reference into the result popup, read only while that popup is open.
  const data::ItemInfo& drawn = result->newEquip;
  EXPECT_EQ(drawn.id, before.id);
  EXPECT_EQ(drawn.uuid, before.uuid);
  EXPECT_TRUE(drawn.suo);
  EXPECT_EQ(drawn.TrainingNum, 1);
  const auto* kind = data::BackpackHandle::GetEquipKind(drawn.id);
  ASSERT_LE(drawn.entries.size(), static_cast<size_t>(kind->maxNumber));
  std::set<int32_t> types;
  bool fixedSeen = false;
  // Reset at the first fixed affix, since the levels rise within each group and not across them:
  // drawn levels 1 and 4 may be followed by a fixed one of level 1.
  int32_t lastLevel = -1;
  for (const auto& e : drawn.entries) {
    if (e.isTs) {
      if (!fixedSeen) lastLevel = -1;
      fixedSeen = true;
      EXPECT_EQ(e.id, 101);
    } else {
      EXPECT_FALSE(fixedSeen) << "drawn affixes come first";
      // insert reports false for a type already in the set, which is how a repeated type is
      // caught.
      EXPECT_TRUE(types.insert(Row(e.id)->type).second) << "one drawn affix per type";
    }
    EXPECT_GE(Row(e.id)->level, lastLevel) << "by level within each group";
    lastLevel = Row(e.id)->level;
  }
  EXPECT_TRUE(fixedSeen);
  EXPECT_EQ(result->viewRef->equipObjList[0].nameT->text(), Tr("传说武器"));

  // Declined: the old affixes stay, the count does not go back.
  result->viewRef->clsButton->onClick.Invoke();
  Step(30);
  EXPECT_EQ(Result(), nullptr);
  // Declining leaves the stored affixes alone because the draw lives in the popup until it is
  // accepted.
  EXPECT_EQ(Stored(piece.uuid)->entries, before.entries);
  EXPECT_EQ(Stored(piece.uuid)->TrainingNum, 1);
  EXPECT_EQ(pop->viewRef->trainingNumT->text(), "1") << "the details show the new count";

  // Kept: the new set is written onto the piece, at the second row's price.
  Give(kReroll, 2);
  Give(kGold, 1000);
  pop->TrainingClick();
  Confirm();
  ASSERT_NE(Result(), nullptr);
  // Copied, not referenced, because the popup holding it closes on the next tap.
  const data::ItemInfo kept = Result()->newEquip;
  Result()->viewRef->sureButton->onClick.Invoke();
  Step(30);
  EXPECT_EQ(Stored(piece.uuid)->entries, kept.entries);
  EXPECT_EQ(Stored(piece.uuid)->TrainingNum, 2);
  EXPECT_EQ(Count(kReroll), 0);
}

TEST_F(EquipmentTrainingTest, TheComparisonEquipsTheCandidateInItsOwnSlotOrChangesNothing) {
  data::ItemInfo worn = Piece(1101);
  data::ItemInfo candidate = Piece(1305);
  ASSERT_TRUE(data::RoleHandle::SetRoleEquip(ItemType::Weapon, worn.uuid));
  auto open = [&] {
    auto* pop = lobby::OpenPage<lobby::EquipmentComparisonPopRef>(UIType::装备对比弹窗);
    // The worn piece goes to side 0 and the candidate to side 1. Both are weapons, which decides
    // the slot to be changed.
    pop->SetData(worn, candidate);
    Step(2);
    return pop;
  };
  lobby::EquipmentComparisonPopLogic* pop = open();
  EXPECT_EQ(pop->itemType, ItemType::Weapon);
  const auto& sides = pop->viewRef->equipObjList;
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[0].nameT->text(), Tr("普通武器"));
  EXPECT_EQ(sides[1].nameT->text(), Tr("传说武器"));
  EXPECT_EQ(sides[1].hpT->text(), "75");
  EXPECT_EQ(sides[1].icon->sprite()->name(), "Equip_13");
  pop->viewRef->clsButton->onClick.Invoke();
  Step(30);
  // Closing without equipping must leave the slot as it was.
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Weapon), worn.uuid);

  // A fresh opening, since the first popup has closed by now and its pointer must not be used
  // again.
  pop = open();
  pop->viewRef->equipButton->onClick.Invoke();
  Step(30);
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(ItemType::Weapon), candidate.uuid);
  EXPECT_EQ(Active<lobby::EquipmentComparisonPopRef>(UIType::装备对比弹窗), nullptr);
}

}  // namespace
