// Software-drawn pictures of a real battle of the sample content, played headless on
// the manual clock with its real screens: the field while the battle runs and each
// screen as the battle opens it, written as PNGs to the build folder's "screenshots"
// and checked for what a player would see missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/display.h"
#include "tests/lobby/whole_game/page_pictures.h"
#include "tests/ui/battle/battle_popups_world.h"
#include "battle/entity_manager/entity_manager.h"
#include "ui/battle/box_reward_pop.h"
#include "ui/battle/box_up_pop.h"
#include "ui/battle/fight_panel.h"
#include "ui/battle/level_up_select_pop.h"
#include "ui/battle/settlement_panel.h"

namespace uibattle {
namespace {

using framework::UIType;
using vesk_test::PageLook;
using vesk_test::Picture;

class BattlePicturesTest : public vesk_test::BattlePopupsWorld {
 protected:
  std::filesystem::path Folder() const { return vesk_test::PictureFolder(dir_.path()); }
  ui::LevelUpSelectPopRef* Choice() { return Active<ui::LevelUpSelectPopRef>(UIType::升级选择奖励界面); }

  // Runs the battle for `seconds` of frames, taking the first card of every level-up
  // choice that opens, as a player would.
  void PlayTakingCards(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (Choice() && Choice()->logic && !Choice()->logic->done()) Tap("Canvas/Top/升级选择奖励界面/Panel/Cards/Card0");
      Step();
    }
  }
  // Runs until a level-up choice opens by itself (the hero picks up experience).
  bool PlayUntilAChoiceOpens(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (Choice()) return true;
      Step();
    }
    return Choice() != nullptr;
  }
  // The share of the screen that a node draws: the frame with it, and with it scaled
  // to nothing for one drawing.
  static double ShareDrawnBy(engine::Transform* node) {
    engine::Display& display = engine::Display::Get();
    const engine::RenderBackend backend = display.backend();
    display.SetBackend(engine::RenderBackend::Software);
    display.RenderNow();
    const Picture with = Picture::Of(display.screen());
    const engine::Vector3 scale = node->localScale();
    node->SetLocalScale({0, 0, 0});
    display.RenderNow();
    const Picture without = Picture::Of(display.screen());
    node->SetLocalScale(scale);
    display.SetBackend(backend);
    return vesk_test::ChangedShare(with, without, 2);
  }
  void SavePicture(const std::string& name) {
    engine::Display& display = engine::Display::Get();
    const engine::RenderBackend backend = display.backend();
    display.SetBackend(engine::RenderBackend::Software);
    std::filesystem::create_directories(Folder());
    EXPECT_TRUE(display.SaveScreenshot((Folder() / name).string())) << name;
    const Picture picture = Picture::Of(display.screen());
    EXPECT_GT(vesk_test::Colours(picture, vesk_test::WholePicture(picture)), 40u) << name;
    display.SetBackend(backend);
  }
  static void ExpectTextsDrawn(const PageLook& look, const char* page) {
    EXPECT_TRUE(look.written) << page;
    EXPECT_GT(look.colours, 40u) << page;
    EXPECT_FALSE(look.drawn.empty()) << page << " shows no text";
    for (const auto& k : look.missingKeys) ADD_FAILURE() << page << ": a key without a text: " << k;
    for (const auto& k : look.emptyTranslated) ADD_FAILURE() << page << ": a translated label left empty: " << k;
    for (const auto& k : look.undrawn) ADD_FAILURE() << page << ": a label not drawn: " << k;
  }
};

TEST_F(BattlePicturesTest, ARunningBattleItsLevelUpChoiceChestAndResultsAreDrawn) {
  Play(101);
  ShieldHero();

  // The first level-up comes from experience the default weapon's kills drop.
  ASSERT_TRUE(PlayUntilAChoiceOpens(90)) << "no level-up in the first minute and a half";
  Step(30);  // the popup's opening
  const PageLook choice = vesk_test::LookAt(Choice(), Folder() / "battle_level_up.png");
  ExpectTextsDrawn(choice, "level-up choice");
  EXPECT_GT(choice.changed, 0.2) << "the choice covers much of the screen";

  // Half a minute later, with the weapons the choices gave: the field is busy.
  PlayTakingCards(30);
  ASSERT_EQ(Choice(), nullptr);
  SavePicture("battle_running.png");
  EXPECT_GT(battle::EquipmentManager::instance->activeSkillList.size() +
                battle::EquipmentManager::instance->generalSkillList.size(),
            2u);
  // Each part of the field draws on the picture (how much depends on the fight).
  EXPECT_GT(ShareDrawnBy(level->player->transform()), 0.002) << "the hero";
  EXPECT_GT(ShareDrawnBy(level->MonsterNode.Get()), 0.0002) << "the enemies";
  EXPECT_GT(ShareDrawnBy(level->PropNode.Get()), 0.0002) << "the pickups";
  EXPECT_GT(ShareDrawnBy(battle::EquipmentManager::instance->ammoObj()), 0.0002) << "the weapons' projectiles";
  const PageLook hud = vesk_test::LookAt(Active<ui::FightPanelRef>(UIType::战斗界面), Folder() / "battle_hud_running.png");
  ExpectTextsDrawn(hud, "HUD");

  // A gold chest dropped where the hero stands: the hero picks it up and the chest popup opens.
  const data::Table::LevelPropsDefine* gold = nullptr;
  for (const auto& p : config().LevelProps) {
    if (p.type == data::Table::LevelPropType::Box && (!gold || p.count > gold->count)) gold = &p;
  }
  ASSERT_NE(gold, nullptr);
  ASSERT_NE(battle::EntityManager::instance->CreatOther(*gold, Hero()->transform->position()), nullptr);
  auto chestShown = [] { return Active<ui::BoxUpPopRef>(UIType::宝箱升级界面); };
  ASSERT_TRUE(StepUntil([&] { return chestShown() && chestShown()->openButton->gameObject()->activeInHierarchy(); }, 600))
      << "the chest is picked up and its open button comes";
  const PageLook chest = vesk_test::LookAt(chestShown(), Folder() / "battle_chest.png");
  EXPECT_TRUE(chest.written);
  EXPECT_GT(chest.colours, 40u);
  EXPECT_GT(chest.changed, 0.2) << "the chest popup covers much of the screen";
  for (const auto& k : chest.missingKeys) ADD_FAILURE() << "chest popup: a key without a text: " << k;
  Tap("Canvas/Highest/宝箱升级界面/Panel/Open");
  auto rewards = [] { return Active<ui::BoxRewardPopRef>(UIType::宝箱获得界面); };
  ASSERT_TRUE(StepUntil([&] { return rewards() && rewards()->clsBtn->activeInHierarchy(); }, 600))
      << "the chest's cards turn and its close control comes";
  const PageLook cards = vesk_test::LookAt(rewards(), Folder() / "battle_chest_rewards.png");
  ExpectTextsDrawn(cards, "chest rewards");
  EXPECT_GT(cards.changed, 0.2);
  Tap("Canvas/Highest/宝箱获得界面/Panel/Close/Button");
  ASSERT_TRUE(StepUntil([&] { return rewards() == nullptr; }, 120));

  // The win the last boss's death ends in: the results panel, once its balls and button are out.
  level->Complete();
  auto* results = Active<ui::SettlementPanelRef>(UIType::结算界面);
  ASSERT_NE(results, nullptr);
  ASSERT_TRUE(StepUntil([results] { return results->button && results->button->gameObject()->activeInHierarchy(); }, 600));
  Step(30);
  const PageLook settlement = vesk_test::LookAt(results, Folder() / "battle_results.png");
  ExpectTextsDrawn(settlement, "results panel");
  EXPECT_GT(settlement.changed, 0.2) << "the panel covers much of the screen";
}

}  // namespace
}  // namespace uibattle
