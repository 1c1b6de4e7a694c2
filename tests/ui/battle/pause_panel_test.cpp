/*
 * Checks the pause panel over a running battle: what it shows about the run, and how it is left by
 * resuming or quitting. Each test starts level 101, sets up the run, opens the panel and then
 * reads its texts, the pause state and the level's isCom flag. Resuming lets time run on, while
 * quitting hands over to the results panel, which must keep the battle paused after this one has
 * closed.
 */
#include "ui/battle/pause_panel.h"

#include <gtest/gtest.h>

#include "tests/ui/battle/battle_popups_world.h"
#include "ui/battle/fight_panel.h"
#include "ui/battle/hud_items.h"
#include "ui/battle/settlement_panel.h"
#include "ui/common/localized_text_manager.h"

namespace uibattle {

using framework::UIType;
using ui::PausePanelRef;

class PausePanelTest : public vesk_test::BattlePopupsWorld {
 protected:
  PausePanelRef* Panel() { return Active<PausePanelRef>(UIType::暂停界面); }
  // Slots already marked for destruction may still be listed as children, so they are left out;
  // otherwise replaced slots would be counted with the new ones.
  static std::vector<ui::SkillItemRef*> Slots(const engine::Ref<engine::GameObject>& panel) {
    std::vector<ui::SkillItemRef*> out;
    for (int i = 0; i < panel->transform()->childCount(); ++i) {
      auto* slot = panel->transform()->GetChild(i)->gameObject()->GetComponent<ui::SkillItemRef>();
      if (slot && !slot->gameObject()->IsDestroying()) out.push_back(slot);
    }
    return out;
  }
  // Reached ("hong") and unreached ("bai") pips shown in a slot.
  static std::pair<int, int> Pips(const ui::SkillItemRef* slot) {
    int hong = 0, bai = 0;
    for (const auto& pip : slot->levelList) {
      // Pips that are switched off count for neither side. A visible pip without a sprite falls to
      // the unreached side.
      if (!pip->gameObject()->activeSelf()) continue;
      (pip->sprite() && pip->sprite()->name() == "hong" ? hong : bai)++;
    }
    return {hong, bai};
  }
};

TEST_F(PausePanelTest, ThePauseButtonStopsTheBattleAndShowsTheRun) {
  Play(101);
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  // Adding the same passive three times gives one skill at level 3, not three entries; the single
  // slot and its three reached pips below rely on that.
  loadout->AddGeneralSkill(3);
  loadout->AddGeneralSkill(3);
  loadout->AddGeneralSkill(3);
  level->SetGoldNum(12345);
  level->deathEnmeyNumber = 17;
  // 154.9 seconds are 2 minutes and 34.9 seconds; the fraction is cut, not rounded, so the panel
  // shows 02:34.
  level->passTime = 154.9f;  // counting up
  Tap("Canvas/Bottom/战斗界面/Top/Pause");
  PausePanelRef* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(framework::Time::paused);
  EXPECT_EQ(panel->timeT->text(), ui::LocalizedTextManager::Translation("时间", 42) + " 02:34");
  EXPECT_EQ(panel->goldT->text(), "12.3K");
  EXPECT_EQ(panel->numT->text(), "17");
  ASSERT_EQ(Slots(panel->activeSkillPanel).size(), loadout->activeSkillList.size());
  const auto passives = Slots(panel->generalSkillPanel);
  ASSERT_EQ(passives.size(), 1u);
  EXPECT_EQ(passives[0]->id, 3);
  const int32_t max = loadout->generalSkillList[0]->resourcesData->maxLevel;
  EXPECT_EQ(Pips(passives[0]), std::make_pair(3, max - 3)) << "pips beyond the maximum hidden";

  Tap("Canvas/Highest/暂停界面/Panel/Resume");
  EXPECT_FALSE(framework::Time::paused);
  // Time runs again as soon as the button is tapped, while the panel is only expected to be gone a
  // moment later.
  Run(1);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_FALSE(level->isCom);
}

TEST_F(PausePanelTest, QuittingEndsTheBattleOnceAsADefeatWithTimeLeftPaused) {
  Play(101);
  ui::FightPanelLogic::OpenPausePanel();
  PausePanelRef* panel = Panel();
  ASSERT_NE(panel, nullptr);
  // Drops what was recorded up to here, so the comparison sees only the event that quitting sends.
  sdk_.events.clear();
  Tap("Canvas/Highest/暂停界面/Panel/Quit");
  // A second quit and a close arrive while the panel is on its way out. Neither may send another
  // event, open another result or release the pause.
  panel->logic->QuitClick();
  panel->logic->ClsClick();
  EXPECT_EQ(sdk_.events, std::vector<std::string>{"Level Level_101=主动退出"});
  EXPECT_TRUE(level->isCom);
  EXPECT_TRUE(framework::Time::paused);
  ASSERT_NE(Active<ui::SettlementPanelRef>(UIType::结算界面), nullptr);
  EXPECT_FALSE(Active<ui::SettlementPanelRef>(UIType::结算界面)->winObj->activeSelf());
  int results = 0;
  engine::Transform* layer = engine::GameObject::Find("Canvas/Highest")->transform();
  // Counts by name among the layer's children, because looking up the active panel returns just
  // one and would hide a duplicate.
  for (int i = 0; i < layer->childCount(); ++i) results += layer->GetChild(i)->name() == "结算界面";
  EXPECT_EQ(results, 1) << "one results panel";
  Run(1);
  EXPECT_EQ(Panel(), nullptr);
  // The pause must outlast this panel's closing, since the results are still on screen.
  EXPECT_TRUE(framework::Time::paused);
}

}  // namespace uibattle
