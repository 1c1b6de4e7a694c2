/*
 * Checks the end of a battle from reward calculation to the return to the lobby. The static
 * functions come first: Regroup orders a reward list, GetAward works out the drops from the
 * level's kills, and PlanBalls sets the timing of the reward balls. The panel tests then set
 * kills, gold or time on the level before calling Complete or Fail, because the results panel
 * opens with those values. Continue grants the rewards and shows them in a popup whose closing
 * ends the battle; with nothing to grant it ends the battle at once.
 */
#include "ui/battle/settlement_panel.h"

#include <gtest/gtest.h>

#include "data/rules/backpack_handle.h"
#include "data/rules/store_handle.h"
#include "tests/ui/battle/battle_popups_world.h"
#include "ui/battle/hud_items.h"
#include "ui/reward/get_reward_pop.h"

namespace uibattle {

using data::Table::Item;
using data::Table::ItemType;
using framework::UIType;
using ui::SettlementPanelLogic;
using ui::SettlementPanelRef;

class SettlementPanelTest : public vesk_test::BattlePopupsWorld {
 protected:
  SettlementPanelRef* Panel() { return Active<SettlementPanelRef>(UIType::结算界面); }
  ui::GetRewardPopRef* Rewards() { return Active<ui::GetRewardPopRef>(UIType::获得奖励弹窗); }
  // Looks at the whole hierarchy, so an object under a hidden parent counts as hidden, as does a
  // null one.
  static bool Shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }
  static int64_t Count(int32_t id) { return data::BackpackHandle::GetItemCountByType(ItemType::Material, id); }
  static int32_t Balls(const SettlementPanelRef* p) {
    int32_t n = 0;
    for (int i = 0; i < p->ballCon->transform()->childCount(); ++i) {
      if (p->ballCon->transform()->GetChild(i)->gameObject()->activeSelf()) ++n;
    }
    return n;
  }
  static constexpr const char* kContinue = "Canvas/Highest/结算界面/Panel/Continue";
};

TEST_F(SettlementPanelTest, RewardsRegroupWithTheRunsGoldAndTheTiersDrops) {
  // Diamonds and gold summed in front, other materials reversed, gear appended, other
  // kinds and totals of 0 left out.
  const std::vector<Item> raw = {{ItemType::Material, 1001, 5},  {ItemType::Material, 1006, 1},
                                 {ItemType::Material, 1002, 3},  {ItemType::Weapon, 1101, 1},
                                 {ItemType::Material, 1007, 2},  {ItemType::Equipment, 9, 1},
                                 {ItemType::Material, 1002, 4},  {ItemType::Ring, 4101, 1}};
  // Diamonds are 3 + 4 = 7 and gold is 5 plus the run's 7 = 12. Materials 1006 and 1007 change
  // places, the weapon and the ring follow in their own order, and the Equipment entry is dropped.
  EXPECT_EQ(SettlementPanelLogic::Regroup(raw, 7),
            (std::vector<Item>{{ItemType::Material, 1002, 7}, {ItemType::Material, 1001, 12},
                               {ItemType::Material, 1007, 2}, {ItemType::Material, 1006, 1},
                               {ItemType::Weapon, 1101, 1}, {ItemType::Ring, 4101, 1}}));
  // With no gold drawn and none from the run there is no gold entry at all, rather than one with a
  // count of 0.
  EXPECT_EQ(SettlementPanelLogic::Regroup({{ItemType::Material, 1003, 2}}, 0),
            (std::vector<Item>{{ItemType::Material, 1003, 2}}));

  // A level whose material draw gives 15 gold with a coefficient of 0.5: 22 gold.
  Play(101);
  // A reference into the loaded configuration, so the two pools added here are found by GetAward.
  auto& pools = data::ConfigHandle::Config()->ItemDropPool;
  pools.push_back({98, {{ItemType::Weapon, 1101, 1}}, 10});
  pools.push_back({99, {{ItemType::Material, 1001, 15}, {ItemType::Material, 1006, 3}}, 10});
  // Works on a copy, so the level table itself stays as loaded. The level then points at this
  // local, which is why it must not be used past the end of the test.
  data::Table::LevelDefine row = *level->levelDefine;
  row.threshold = {0};
  row.rewardLevel = {98};
  row.rewardNum = {1};
  row.rewardMaterial = {99};
  row.rewardMaterialNum = {1};
  // 15 gold times 1.5 is 22.5, cut to 22. The 3 of material 1006 stay 3, so the coefficient does
  // not reach them.
  row.rewardCoefficient = 0.5f;
  level->levelDefine = &row;
  EXPECT_TRUE(SettlementPanelLogic::GetAward().empty()) << "no kill: no tier";
  level->deathEnmeyNumber = 1;
  EXPECT_EQ(SettlementPanelLogic::GetAward(),
            (std::vector<Item>{{ItemType::Weapon, 1101, 1}, {ItemType::Material, 1001, 22},
                               {ItemType::Material, 1006, 3}}));

  // Endless: 10 of material 1004 per elite or boss, then 1003 per kill; 0 kills, nothing.
  level->levelDefine = nullptr;
  level->deathEnmeyNumber = 0;
  EXPECT_TRUE(SettlementPanelLogic::GetAward().empty());
  level->deathEnmeyNumber = 7;
  // One elite and one boss give 2 x 10 = 20 of material 1004, while 1003 follows the kill count of
  // 7 alone.
  level->deathEliteEnmeyNumber = 1;
  level->deathBossEnmeyNumber = 1;
  EXPECT_EQ(SettlementPanelLogic::GetAward(),
            (std::vector<Item>{{ItemType::Material, 1004, 20}, {ItemType::Material, 1003, 7}}));
}

TEST_F(SettlementPanelTest, BallsComeOnAShrinkingScheduleAndTheButtonAfterThem) {
  // A ball of size 0 is worth 1 and each size up is worth four times more, with the largest taken
  // first: 6 = 4 + 1 + 1.
  const SettlementPanelLogic::BallPlan six = SettlementPanelLogic::PlanBalls(6);
  EXPECT_EQ(six.sizes, (std::vector<int32_t>{1, 0, 0}));
  ASSERT_EQ(six.times.size(), 3u);
  EXPECT_FLOAT_EQ(six.times[1], 0.3f);
  EXPECT_FLOAT_EQ(six.times[2], 0.55f);
  // The gaps shrink by 0.05 from 0.3, so a fourth ball would come at 0.55 + 0.2 = 0.75; the button
  // follows half a second after that. With no balls, the half second is all there is.
  EXPECT_FLOAT_EQ(six.buttonTime, 1.25f);
  EXPECT_TRUE(SettlementPanelLogic::PlanBalls(0).sizes.empty());
  EXPECT_FLOAT_EQ(SettlementPanelLogic::PlanBalls(0).buttonTime, 0.5f);
  // 63 = three each of sizes 2, 1 and 0; after the fifth gap (0.1) every gap is 0.05.
  const SettlementPanelLogic::BallPlan many = SettlementPanelLogic::PlanBalls(63);
  EXPECT_EQ(many.sizes, (std::vector<int32_t>{2, 2, 2, 1, 1, 1, 0, 0, 0}));
  EXPECT_NEAR(many.times[5] - many.times[4], 0.1f, 1e-5f);
  EXPECT_NEAR(many.times[6] - many.times[5], 0.05f, 1e-5f);
  EXPECT_NEAR(many.times[8] - many.times[7], 0.05f, 1e-5f);
  // 300 = 256 + 2 x 16 + 3 x 4, so size 3, worth 64, is passed over.
  EXPECT_EQ(SettlementPanelLogic::PlanBalls(300).sizes, (std::vector<int32_t>{4, 2, 2, 1, 1, 1}));

  // In the panel, with game time paused: 150 kills in level 101 is ball value 2.
  Play(101);
  level->deathEnmeyNumber = 150;
  level->Complete();
  SettlementPanelRef* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(framework::Time::paused);
  EXPECT_TRUE(Shown(panel->winObj.Get()));
  EXPECT_FALSE(Shown(panel->lostObj.Get()));
  EXPECT_TRUE(Shown(panel->ballT.Get()));
  // A value of 2 gives two balls of size 0, at 0 and 0.3 seconds, so one is out now and both are
  // after the next run.
  Run(0.1);
  EXPECT_EQ(Balls(panel), 1);
  EXPECT_FALSE(Shown(panel->button->gameObject()));
  Run(0.3);
  EXPECT_EQ(Balls(panel), 2);
  Run(0.7);  // 1.1 s: the next ball would come at 0.55, the button at 1.05
  EXPECT_EQ(Balls(panel), 2);
  EXPECT_TRUE(Shown(panel->button->gameObject()));
}

TEST_F(SettlementPanelTest, ContinueGrantsOnceShowsTheRewardsAndItsCloseEndsTheBattle) {
  Play(101);
  level->deathEnmeyNumber = 1;
  level->SetGoldNum(30);
  level->Fail();
  SettlementPanelRef* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Shown(panel->lostObj.Get()));
  EXPECT_EQ(panel->numT->text(), "1");
  const int64_t gold = Count(1001);
  // Adds up the pieces in all four gear types, because the draw may give any of them.
  auto gear = [] {
    size_t n = 0;
    for (ItemType t : {ItemType::Weapon, ItemType::Medicine, ItemType::Necklace, ItemType::Ring}) {
      n += data::BackpackHandle::GetItemsByType(t).size();
    }
    return n;
  };
  const size_t pieces = gear();
  Run(1);
  Tap(kContinue);
  const int64_t granted = Count(1001) - gold;
  // Only a lower bound, since the tier's draw can add gold to the run's 30.
  EXPECT_GE(granted, 30) << "the run's gold and the tier's material draw";
  EXPECT_EQ(gear(), pieces + 1) << "one piece of the tier's item draw";
  EXPECT_FALSE(Shown(panel->button->gameObject()));
  // Goes straight to the logic, as the button is hidden by now; the rewards must not be granted
  // twice.
  panel->logic->OnClick();  // a second tap that slipped through changes nothing
  EXPECT_EQ(Count(1001) - gold, granted);
  EXPECT_EQ(gear(), pieces + 1);

  ui::GetRewardPopRef* pop = Rewards();
  ASSERT_NE(pop, nullptr);
  ASSERT_GE(pop->logic->list.size(), 2u);
  // The popup lists the run's gold and the drawn gold as one entry, equal to what reached the
  // backpack.
  EXPECT_EQ(pop->logic->list.front(), (Item{ItemType::Material, 1001, granted}));
  EXPECT_GE(static_cast<int32_t>(pop->logic->list.back().type), static_cast<int32_t>(ItemType::Weapon));
  EXPECT_NE(battle::LevelManager::instance, nullptr) << "the battle waits for the reward popup";
  pop->logic->CloseOnClick();  // the background's way: the battle still ends
  Run(1);
  EXPECT_EQ(battle::LevelManager::instance, nullptr);
  EXPECT_EQ(global->gameMode, data::GameMode::Lobby);
  EXPECT_FALSE(framework::Time::paused);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(Rewards(), nullptr);
}

TEST_F(SettlementPanelTest, NothingToGrantGoesStraightBackWithoutTheRewardPopup) {
  Play(101);
  level->Fail();
  SettlementPanelRef* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(Shown(panel->ballT.Get()));
  EXPECT_EQ(Balls(panel), 0);
  // With no balls the button comes at 0.5 seconds, so this wait is just long enough for the tap to
  // find it.
  Run(0.6);
  // Kept apart from the panel, so that the logic can still be asked about after the panel has
  // gone.
  engine::Ref<SettlementPanelLogic> logic = panel->logic;
  Tap(kContinue);
  EXPECT_EQ(Rewards(), nullptr);
  EXPECT_EQ(battle::LevelManager::instance, nullptr);
  EXPECT_FALSE(framework::Time::paused);
  Run(1);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_TRUE(!logic || logic->isDisposed) << "the panel closed and its logic went with it";
}

// Records the ranking submissions besides the advert answers.
class RankingSdk : public vesk_test::AdvertSdk {
 public:
  std::vector<int64_t> scores;
  void SubmitLeaderboard(const std::string&, int64_t s) override { scores.push_back(s); }
};

TEST_F(SettlementPanelTest, EndlessRunsSubmitTheirSecondsAndRecordOnlyABetterBest) {
  RankingSdk ranking;
  // The shared pointer now leads to a local object. It is put back in the last line, before that
  // object goes out of scope.
  platform::SdkFuc::Instance = &ranking;
  Play(9001);
  ASSERT_EQ(level->levelDefine, nullptr);
  // 75.8 seconds are submitted as 75, with the fraction cut.
  level->passTime = 75.8f;
  data::RoleHandle::SetEndlessTime(100);
  level->Fail();
  // The score is submitted although the stored best of 100 is higher; only the record is held
  // back.
  EXPECT_EQ(ranking.scores, std::vector<int64_t>{75});
  EXPECT_EQ(data::RoleHandle::GetEndlessTime(), 100);
  EXPECT_TRUE(data::StoreHandle::GetYKShow()) << "endless arms the speed offer, on a defeat too";
  data::RoleHandle::SetEndlessTime(60);
  // Runs the panel's setup again with the stored best lowered to 60, so the same 75 seconds now
  // count as a record.
  Panel()->logic->SetData(false);
  EXPECT_EQ(data::RoleHandle::GetEndlessTime(), 75);
  platform::SdkFuc::Instance = &sdk_;
}

TEST_F(SettlementPanelTest, OnlyLevelsPast102ArmTheSpeedOffer) {
  for (int32_t id : {101, 103}) {
    // The flag is kept outside the battle, so it is cleared before each level; otherwise an
    // earlier value could pass for this level's result.
    data::StoreHandle::SetYKShow(0);
    Play(id);
    level->Fail();
    EXPECT_EQ(data::StoreHandle::GetYKShow() != 0, id > 102) << id;
    // Ends this battle and lets the closing finish before the loop starts the next level.
    Panel()->logic->End();
    Run(1);
  }
}

}  // namespace uibattle
