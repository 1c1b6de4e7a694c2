#include "ui/battle/box_up_pop.h"

#include <gtest/gtest.h>

#include "battle/entity/enemy_entity.h"
#include "battle/entity_manager/entity_manager.h"
#include "battle/entity/hit_deta.h"
#include "battle/level/battle_screens.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/store_handle.h"
#include "tests/lobby/whole_game/page_pictures.h"
#include "tests/ui/battle/battle_popups_world.h"
#include "ui/battle/box_reward_pop.h"
#include "ui/battle/level_up_select_pop.h"
#include "ui/battle/settlement_panel.h"
#include "ui/guide/novice_guide.h"
#include "ui/reward/get_reward_pop.h"

namespace uibattle {

using framework::UIType;
using ui::BoxRewardPopRef;
using ui::BoxUpPopRef;

class BoxUpPopTest : public vesk_test::BattlePopupsWorld {
 protected:
  BoxUpPopRef* Chest() { return Active<BoxUpPopRef>(UIType::宝箱升级界面); }
  BoxRewardPopRef* Rewards() { return Active<BoxRewardPopRef>(UIType::宝箱获得界面); }
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static bool Shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }
  static int64_t Diamonds() { return data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, 1002); }
  // The chest popup as the pickup opens it.
  BoxUpPopRef* OpenChest(int32_t count) {
    battle::BattleScreens::OpenBoxUpPop(count);
    Step();
    return Chest();
  }
  // The chest opened and its closing clip played: the reward popup.
  BoxRewardPopRef* OpenRewards(int32_t count) {
    BoxUpPopRef* chest = OpenChest(count);
    if (!chest) return nullptr;
    chest->logic->OpenBox();
    Run(1);
    return Rewards();
  }
  static int32_t ShownCards(const BoxRewardPopRef* pop) {
    int32_t n = 0;
    for (const auto& c : pop->itemList) n += c->gameObject()->activeSelf();
    return n;
  }
};

TEST_F(BoxUpPopTest, TheTierDecidesTheButtonsAndTheOpenButtonComesAfterTwoSeconds) {
  struct Case {
    int32_t count;
    bool stageOneDone;
    bool advert;
  };
  // Tutorial stage 1 undone first, then done.
  const Case cases[] = {{1, false, false}, {2, false, true}, {1, true, true}, {3, true, false}, {4, true, false}};
  Play(101, true);
  for (const Case& c : cases) {
    if (c.stageOneDone) data::RoleHandle::SaveNovice(1);
    BoxUpPopRef* chest = OpenChest(c.count);
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(framework::Time::paused);
    EXPECT_FALSE(Shown(chest->adButton.Get()));
    EXPECT_FALSE(Shown(chest->openButton.Get()));
    Run(0.85);  // the opening clip's event at 0.75 s
    EXPECT_EQ(Shown(chest->adButton.Get()), c.advert) << "tier " << c.count << ", stage 1 " << c.stageOneDone;
    EXPECT_EQ(Shown(chest->openButton.Get()), !c.advert) << "tier " << c.count;
    Run(2);  // 2 s after the advert button, without a touch
    EXPECT_TRUE(Shown(chest->openButton.Get())) << "tier " << c.count;
    chest->logic->CloseOnClick();
    Run(1);
    EXPECT_EQ(Chest(), nullptr);
    framework::Time::Continue();
  }
}

TEST_F(BoxUpPopTest, TheAdvertRaisesTheTierOnceAndAFailedOneChangesNothing) {
  Play(101);
  BoxUpPopRef* chest = OpenChest(2);
  Run(0.85);
  const int64_t diamonds = Diamonds();
  Tap("Canvas/Highest/宝箱升级界面/Panel/Upgrade");
  ASSERT_EQ(sdk_.ads, std::vector<std::string>{"宝箱升级"});
  EXPECT_EQ(sdk_.events.back(), "Advertise Advertise=宝箱升级2");
  sdk_.Answer(0);
  EXPECT_EQ(chest->logic->num, 2);
  EXPECT_TRUE(Shown(chest->adButton.Get()));
  EXPECT_FALSE(Shown(chest->openButton.Get()));
  Run(0.5);
  Tap("Canvas/Highest/宝箱升级界面/Panel/Upgrade");
  sdk_.Answer(1);
  EXPECT_EQ(chest->logic->num, 3);
  EXPECT_FALSE(Shown(chest->adButton.Get()));
  EXPECT_TRUE(Shown(chest->openButton.Get()));
  EXPECT_EQ(Diamonds(), diamonds + 10);
  chest->logic->OnAdClick();  // the button is gone: no second upgrade
  EXPECT_EQ(sdk_.ads.size(), 2u);

  // Adverts bought off: the tier rises at once, without diamonds.
  data::StoreHandle::SetCloseAd(true);
  chest->logic->CloseOnClick();
  Run(1);
  chest = OpenChest(1);
  Run(0.85);
  chest->logic->OnAdClick();
  EXPECT_EQ(chest->logic->num, 2);
  EXPECT_EQ(Diamonds(), diamonds + 10);
  EXPECT_EQ(sdk_.ads.size(), 2u);
}

TEST_F(BoxUpPopTest, AGoldChestPickedUpGivesTheEvolutionFirstThenUpgradesAndClosingResumes) {
  Play(101);
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  loadout->ResetSkill();
  for (int i = 0; i < 5; ++i) loadout->AddActiveSkill(10001);  // the empty blade at its top level
  loadout->AddGeneralSkill(1);                                    // its partner
  loadout->AddGeneralSkill(2);
  ASSERT_EQ(loadout->GetEquipLevel(10001), 5);
  // A gold chest dropped by the hero, picked up as it lands.
  ShieldHero();
  const data::Table::LevelPropsDefine* gold = config().FindLevelPropsByid(12);
  ASSERT_TRUE(gold && gold->count == 3);
  battle::EntityManager::instance->CreatOther(*gold, Hero()->transform->position());
  ASSERT_TRUE(StepUntil([this] { return Chest() != nullptr; }));
  BoxUpPopRef* chest = Chest();
  EXPECT_EQ(chest->logic->num, 3);
  Run(0.85);
  Tap("Canvas/Highest/宝箱升级界面/Panel/Open");
  Run(1.2);  // the closing clip's event at 0.75 s, then this popup's close
  BoxRewardPopRef* pop = Rewards();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(Chest(), nullptr);
  EXPECT_TRUE(framework::Time::paused) << "only the reward popup resumes the battle";
  (void)chest;

  ASSERT_EQ(pop->logic->showEquip.size(), 3u);
  EXPECT_EQ(pop->logic->showEquip[0], std::make_pair(10002, 1000201)) << "the evolved blade first";
  EXPECT_EQ(loadout->GetEquipLevel(10002), 1);
  EXPECT_EQ(loadout->GetEquipLevel(10001), 0) << "used up by the evolution";
  EXPECT_EQ(loadout->GetEquipLevel(1) + loadout->GetEquipLevel(2) + loadout->GetEquipLevel(10002), 1 + 1 + 1 + 2);
  EXPECT_EQ(ShownCards(pop), 3);
  ui::BoxRewardItemRef* first = pop->itemList[0].Get();
  EXPECT_TRUE(first->jinjie->activeSelf());
  EXPECT_FALSE(first->zhudong->activeSelf());
  EXPECT_EQ(first->transform()->localPosition().x, -400);
  EXPECT_EQ(pop->itemList[2]->transform()->localPosition().x, 400);
  // The cards turn one after another; the close control after 3 × 0.5 + 1 s.
  EXPECT_TRUE(first->back->activeSelf());
  Run(0.6);
  EXPECT_TRUE(first->panel->activeSelf());
  EXPECT_FALSE(first->back->activeSelf());
  EXPECT_TRUE(pop->itemList[2]->back->activeSelf());
  EXPECT_FALSE(Shown(pop->clsBtn.Get()));
  Run(1.8);
  ASSERT_TRUE(Shown(pop->clsBtn.Get()));

  // Experience gained while the popup is open levels the hero up once it closes.
  LevelUpHero();
  Run(0.5);
  EXPECT_EQ(Active<ui::LevelUpSelectPopRef>(UIType::升级选择奖励界面), nullptr);
  Tap("Canvas/Highest/宝箱获得界面/Panel/Close/Button");
  Run(1);
  EXPECT_EQ(Rewards(), nullptr);
  EXPECT_NE(Active<ui::LevelUpSelectPopRef>(UIType::升级选择奖励界面), nullptr);
}

TEST_F(BoxUpPopTest, NothingLeftToRaiseGivesGoldCardsAndATierAboveTheCardsIsCut) {
  Play(101);
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  loadout->ResetSkill();
  for (int i = 0; i < 4; ++i) loadout->AddGeneralSkill(3);  // one below its maximum of 5
  const int32_t gold = level->goldNum();
  BoxRewardPopRef* pop = OpenRewards(3);
  ASSERT_NE(pop, nullptr);
  ASSERT_EQ(pop->logic->showEquip.size(), 1u) << "the skill at its maximum leaves the pool";
  EXPECT_EQ(loadout->GetEquipLevel(3), 5);
  EXPECT_EQ(level->goldNum(), gold + 20) << "two gold cards";
  EXPECT_EQ(pop->itemList[1]->nameT->text(), "金币+10");
  pop->logic->CloseOnClick();
  Run(1);
  EXPECT_EQ(Rewards(), nullptr);
  EXPECT_FALSE(framework::Time::paused) << "closing resumes the battle";

  // Six points or more: one reward per card, five at most.
  auto* page = framework::UIManager::Open<BoxRewardPopRef>(UIType::宝箱获得界面);
  page->logic->OpenPlane(true, true);
  page->logic->SetData(7);
  EXPECT_EQ(ShownCards(page), 5);
  EXPECT_EQ(level->goldNum(), gold + 20 + 50);
  const std::pair<float, float> five[] = {{-400, 320}, {0, 320}, {400, 320}, {-250, -320}, {250, -320}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(page->itemList[i]->transform()->localPosition().x, five[i].first) << i;
    EXPECT_EQ(page->itemList[i]->transform()->localPosition().y, five[i].second) << i;
  }
}

// The tutorial battle to its end: the chest after the tutorial's choice evolves the
// default weapon (step 104), the boss's death ends the battle and the results
// finish the tutorial (step 105).
TEST_F(BoxUpPopTest, TheTutorialBattleEndsThroughTheChestAndTheResults) {
  Play(0, true);
  ShieldHero();
  LevelUpHero();
  Run(0.35);
  const std::string cards = "Canvas/Top/升级选择奖励界面/Panel/Cards/";
  Run(0.5);
  Tap(cards + "Card0/Novice");
  Tap(cards + "Card0");
  ASSERT_EQ(data::RoleHandle::GetRunNovice(), 103);
  Run(0.5);

  // A white chest before stage 1 is done: no advert, straight to the open button.
  BoxUpPopRef* chest = OpenChest(1);
  ASSERT_NE(chest, nullptr);
  Run(0.85);
  EXPECT_FALSE(Shown(chest->adButton.Get()));
  Tap("Canvas/Highest/宝箱升级界面/Panel/Open");
  Run(1);
  BoxRewardPopRef* pop = Rewards();
  ASSERT_NE(pop, nullptr);
  ASSERT_EQ(pop->logic->showEquip.size(), 1u);
  EXPECT_EQ(pop->logic->showEquip[0].first % 10, 2) << "an evolved weapon";
  EXPECT_EQ(data::RoleHandle::GetRunNovice(), 104);
  Run(1.5);
  Tap("Canvas/Popup/引导遮罩/Explain/Close");
  Run(1.2);
  Tap("Canvas/Highest/宝箱获得界面/Panel/Close/Button");
  Run(0.5);
  EXPECT_FALSE(framework::Time::paused);

  // The boss falls after the clock's last boss stage (skipped ahead to): victory,
  // results, and the tutorial's last step.
  level->bossStage = static_cast<int32_t>(level->levelDefine->bossStageTime.size());
  auto strike = [this] {
    std::vector<engine::Ref<battle::EntityUI>> units;  // a snapshot: the dead leave the node
    for (int i = 0; i < level->MonsterNode->childCount(); ++i) {
      units.emplace_back(level->MonsterNode->GetChild(i)->gameObject()->GetComponentInChildren<battle::EntityUI>());
    }
    for (const auto& unit : units) {
      auto* enemy = unit ? dynamic_cast<battle::EnemyEntity*>(unit->GetEntity()) : nullptr;
      if (!enemy || !enemy->IsNormal()) continue;
      battle::HitDeta hit;
      hit.damage = 1e9f;
      enemy->Hit(hit);
    }
  };
  ASSERT_GT(level->currentBossZombie, 0);
  ASSERT_TRUE(StepUntil([&] {
    if (!level->isCom) strike();
    return Active<ui::SettlementPanelRef>(UIType::结算界面) != nullptr;
  }));
  ui::SettlementPanelRef* results = Active<ui::SettlementPanelRef>(UIType::结算界面);
  EXPECT_TRUE(results->winObj->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return Shown(results->button.Get()); }));
  Tap("Canvas/Highest/结算界面/Panel/Continue");
  EXPECT_TRUE(data::RoleHandle::CheckNovice(1)) << "step 105 ends the tutorial's stage";
  auto* rewards = Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗);
  ASSERT_NE(rewards, nullptr);
  EXPECT_FALSE(Shown(rewards->dobuleButton.Get())) << "no doubling in the first battle";
  ASSERT_TRUE(StepUntil([&] { return Shown(rewards->button.Get()); }));
  Tap("Canvas/Highest/获得奖励弹窗/Panel/Close");
  ASSERT_TRUE(StepUntil([] { return battle::LevelManager::instance == nullptr; }));
}

// Software-drawn pictures of both chest popups (in the build folder's "screenshots"):
// every label drawn with a text, nothing left as a bare key.
TEST_F(BoxUpPopTest, TheChestPopupsAreDrawnWithTheirTexts) {
  Play(101);
  auto expectTexts = [](const vesk_test::PageLook& look, const char* page) {
    EXPECT_TRUE(look.written) << page;
    EXPECT_GT(look.colours, 40u) << page;
    EXPECT_FALSE(look.drawn.empty()) << page;
    for (const auto& k : look.missingKeys) ADD_FAILURE() << page << ": a key without a text: " << k;
    for (const auto& k : look.emptyTranslated) ADD_FAILURE() << page << ": a translated label left empty: " << k;
  };
  const auto folder = vesk_test::PictureFolder(dir_.path());
  BoxUpPopRef* chest = OpenChest(2);
  Run(1);
  expectTexts(vesk_test::LookAt(chest, folder / "battle_chest.png"), "chest popup");
  chest->logic->OpenBox();
  Run(1);
  BoxRewardPopRef* pop = Rewards();
  ASSERT_NE(pop, nullptr);
  Run(2.2);
  expectTexts(vesk_test::LookAt(pop, folder / "battle_chest_rewards.png"), "chest reward popup");
}

}  // namespace uibattle
