// Endless mode on the manual clock: its weather set-up and changes, the boss and
// formation schedules, the wave monster and gap, the grown copies of the rows, and
// the reward balls behind the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/camera/dn_time.h"
#include "battle/level/endless_growth.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/battle_world.h"

namespace {

using battle::EnemyEntity;
using data::Table::endlessPatternDefine;
using data::Table::MonsterDefine;
using engine::GameObject;
using engine::Vector3;

// Play requires the endless row to be set for this id, so it has to be an id without a level row
// of its own.
constexpr int32_t kEndlessId = 424242;

class EndlessTest : public vesk_test::BattleWorld {
 protected:
  // Fills the screen hooks and creates the DNtime object before PlayBattle, because the set-up
  // already uses them: the weather strip has been laid out once by the time this returns. The
  // ASSERT leaves only this helper, not the test that called it.
  void Play() {
    using battle::BattleScreens;
    BattleScreens::InitWeater = [this] { ++weatherLaidOut; };
    BattleScreens::SetWeater = [this](bool shown) { weatherShown.push_back(shown); };
    BattleScreens::SetTime = [this](float, bool countsUp) { clockUp = countsUp; };
    BattleScreens::UpWeaterTime = [this](float time, float all) { weatherTime = {time, all}; };
    GameObject::Create("DNtime")->AddComponent<battle::DNtime>();
    PlayBattle(kEndlessId);
    Step();
    ASSERT_NE(level->endlessPatternDefine, nullptr);
  }
  ~EndlessTest() override {
    using S = battle::BattleScreens;
    // These hooks capture the fixture, or locals of a test body by reference, so they are emptied
    // before a later test could call them.
    Clear(S::InitWeater, S::UpWeaterTime, S::SetBonusBallData, S::SetBonusBallState);
  }
  // The sample row with nothing spawned unless the test asks for it.
  static endlessPatternDefine Quiet() {
    endlessPatternDefine row = *config().GetendlessPatternByid(1);
    // A cap of 0 stops the waves, the empty lists leave no boss and no formation, and gaps of 1e6
    // s put the boss times far past the clock values used here, the largest being about 3000 s.
    row.maxNum = 0;
    row.boss.clear();
    row.bossBasics = 1e6f;
    row.bossMin = 1e6f;
    row.specialTime.clear();
    return row;
  }
  void Use(const endlessPatternDefine& row) {
    // The level keeps a bare pointer to its row, so the copy lives in the fixture and outlasts the
    // caller's local. The clock and counters stay as they are; a test that needs them at zero
    // resets them itself.
    row_ = row;
    level->endlessPatternDefine = &row_;
  }
  // Lists the living enemies in child order, which the tests rely on when they index the result by
  // order of spawning. Inactive objects are skipped, and the cast drops views whose entity is no
  // enemy.
  std::vector<EnemyEntity*> Enemies() const {
    std::vector<EnemyEntity*> out;
    for (int i = 0; i < level->MonsterNode->childCount(); ++i) {
      GameObject* g = level->MonsterNode->GetChild(i)->gameObject();
      auto* view = g->activeSelf() ? g->GetComponentInChildren<battle::EntityUI>() : nullptr;
      if (auto* e = view ? dynamic_cast<EnemyEntity*>(view->GetEntity()) : nullptr) out.push_back(e);
    }
    return out;
  }

  endlessPatternDefine row_;
  int weatherLaidOut = 0;
  std::vector<bool> weatherShown;
  bool clockUp = false;
  std::pair<float, float> weatherTime{-1, -1};
};

TEST_F(EndlessTest, ARunStartsInWeatherZeroWithAFullQueueAndItsClockCountsUp) {
  Play();
  const auto& w = level->weatherList;
  ASSERT_GE(w.size(), 6u);
  EXPECT_EQ(w[0], 0);
  // Entry 1 is the weather now running and entry 0 the one before it, so a new run holds 0 twice.
  EXPECT_EQ(w[1], 0);
  // Starts at 2 because the opening pair is equal on purpose; from there on two neighbours must
  // differ.
  for (std::size_t i = 2; i < w.size(); ++i) EXPECT_NE(w[i], w[i - 1]) << "entry " << i;
  EXPECT_EQ(weatherLaidOut, 1);
  EXPECT_TRUE(weatherShown.empty()) << "the strip is laid out, not hidden";
  ASSERT_NE(battle::DNtime::instance, nullptr);
  EXPECT_EQ(battle::DNtime::instance->nowStage, 0);
  Run(2);
  EXPECT_TRUE(clockUp);
  EXPECT_NEAR(level->passTime, 2, 1e-3);
  // The hook gets the time left and then the whole length: after 2 s about 58 and 60.
  EXPECT_NEAR(weatherTime.first, 60 - level->passTime, 1e-3) << "weather 0 lasts its 60 s";
  EXPECT_EQ(weatherTime.second, 60);
}

TEST_F(EndlessTest, TheWeatherChangesWhenItsTimeRunsOutAndStaysWithoutTwoWeightedWeathers) {
  Play();
  std::vector<int32_t> before = level->weatherList;
  // dayTime is the time left. 0.01 s is less than one frame of 1/60 s, so the next step ends this
  // weather.
  level->dayTime = 0.01f;
  Step();
  ASSERT_EQ(level->weatherList.size(), before.size() - 1);
  EXPECT_EQ(level->weatherList[0], before[1]);
  EXPECT_EQ(level->weatherList[1], before[2]);
  // The change drops the front entry, so what was entry 2 moves to place 1 and becomes the running
  // weather.
  int32_t now = before[2];
  EXPECT_NEAR(level->dayTime, static_cast<float>(level->endlessPatternDefine->weatherContinued[now]), 1e-3);
  EXPECT_EQ(weatherShown, std::vector<bool>{true});
  EXPECT_EQ(battle::DNtime::instance->nowStage, now);
  Step();
  EXPECT_GE(level->weatherList.size(), 6u) << "refilled at the next frame";

  endlessPatternDefine row = Quiet();
  // With a single weighted weather, every second draw would have to repeat the last one, so
  // nothing may be drawn.
  row.weatherExpect = {10, 0, 0, 0};
  Use(row);
  level->weatherList = {2, 1};
  level->dayTime = 0.01f;
  // The first frame runs the time out and starts it again at 40 s with the queue untouched; the
  // second takes 1/60 s off, which gives the value checked below.
  Step(2);
  EXPECT_EQ(level->weatherList, (std::vector<int32_t>{2, 1})) << "nothing to draw: the weather stays";
  EXPECT_NEAR(level->dayTime, 40 - 1 / 60.0f, 1e-3);
}

// With gaps of max(100 − 10 n, 60) and formation times [120, 240, 360], the branch
// meets both schedules; a formation time already past comes the next frame.
TEST_F(EndlessTest, BossesComeAtShrinkingGapsAndFormationsRepeatTheirCycle) {
  Play();
  endlessPatternDefine row = Quiet();
  row.bossBasics = 100;
  row.bossReduceTime = 10;
  row.bossMin = 60;
  row.specialTime = {120, 240, 360};
  row.specialMonsters = {999999, 999999, 999999};  // no such monster: nothing spawns
  Use(row);
  level->passTime = 0;
  std::vector<float> bosses, formations;
  std::vector<int> formationFrames;
  for (int frame = 0; level->passTime < 730; ++frame) {
    int32_t b = level->bossStage, s = level->specialStage;
    // Quarter-second frames add up exactly in a float, so the recorded times carry no rounding
    // drift over the 730 s.
    Step(1, 0.25);
    if (level->bossStage != b) bosses.push_back(level->passTime);
    if (level->specialStage != s) {
      formations.push_back(level->passTime);
      formationFrames.push_back(frame);
    }
  }
  // The gaps are 100, 90, 80, 70 and then 60 for good, so the sums run 100, 190, 270, 340, 400 and
  // on by 60. The next would be 760, after the loop's end.
  std::vector<float> bossTimes = {100, 190, 270, 340, 400, 460, 520, 580, 640, 700};
  ASSERT_EQ(bosses.size(), bossTimes.size());
  // The count rises in the frame that moves the clock on from the due time, so a boss due at 100
  // is seen at 100.25.
  for (std::size_t i = 0; i < bosses.size(); ++i) EXPECT_NEAR(bosses[i], bossTimes[i] + 0.25f, 0.01f) << i;
  // The formations fall due at 120, 360, 600, 480 and 720. The fourth waits behind the third,
  // since they are taken strictly in order, and the sixth is due only at 960.
  ASSERT_EQ(formations.size(), 5u);
  EXPECT_NEAR(formations[0], 120.25f, 0.01f);
  EXPECT_NEAR(formations[1], 360.25f, 0.01f);
  EXPECT_NEAR(formations[2], 600.25f, 0.01f);
  EXPECT_EQ(formationFrames[3], formationFrames[2] + 1) << "480 had passed";
  EXPECT_NEAR(formations[4], 720.25f, 0.01f);
  // Both stage counters moved on although no enemy could be made: the schedule does not depend on
  // a successful spawn.
  EXPECT_EQ(level->totalZombie, 0);
}

TEST_F(EndlessTest, TheWaveMonsterChangesEachPeriodAndWavesKeepUnderTheCap) {
  Play();
  endlessPatternDefine row = Quiet();
  row.monsters = {1001, 1002};
  row.monstersRe = 10;
  row.maxNum = 3;
  row.interval = {0.5f, 0.1f, 0.3f};
  Use(row);
  level->passTime = 0;
  // No period has the number -1, so the first frame at time 0 counts as a new period and draws an
  // id.
  level->endlessCount = -1;
  level->interval = 0;
  Step();
  int32_t first = level->endlessMonstersID;
  EXPECT_TRUE(first == 1001 || first == 1002);
  for (int period = 1; period <= 4; ++period) {
    int32_t was = level->endlessMonstersID;
    // Lands 0.1 s inside the next period of 10 s. With two ids and no repeat the id has to flip
    // each time, so the check does not depend on the random draw.
    level->passTime = 10.0f * static_cast<float>(period) + 0.1f;
    Step();
    EXPECT_NE(level->endlessMonstersID, was) << "two ids: never the same after a period";
  }
  // Back at time 0 the gap is the first value of the row, 0.5 s: none at 0.45 s, one at 0.55 s.
  // The 3 s after that leave room for six more, but the cap stops at 3.
  level->passTime = 0;
  level->interval = 0;
  Run(0.45);
  EXPECT_EQ(level->totalZombie, 0) << "a gap of 0.5 s first";
  Run(0.1);
  EXPECT_EQ(level->totalZombie, 1);
  Run(3);
  EXPECT_EQ(level->currentZombie, 3) << "the cap";
  EXPECT_EQ(level->totalZombie, 3);
}

TEST_F(EndlessTest, SpawnedCopiesGrowByTimeOrByBossCountAndTheTableRowsStayAsTheyAre) {
  Play();
  Use(Quiet());
  const MonsterDefine& zombie = *config().GetMonsterByid(1001);
  // A copy by value, to show at the end that growth went into the spawned copies. Growing the
  // table's row itself would add up from spawn to spawn.
  const MonsterDefine zombieBefore = zombie;
  // Steps of 30 s: at 95 s three steps; at 3000 s the speed cap and the gap floor.
  level->passTime = 95;
  level->SpawnMonsterByEndless(1001);
  level->passTime = 3000;
  level->SpawnMonsterByEndless(1001);
  // Bosses grow with bossStage div 2.
  level->bossStage = 5;
  level->SpawnMonsterByEndless(3001);
  std::vector<EnemyEntity*> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 3u);
  const MonsterDefine& a = *enemies[0]->_monsterDefine;
  EXPECT_FLOAT_EQ(a.hp, 10 * 1.3f);
  EXPECT_FLOAT_EQ(a.damage, 5 * 1.15f);
  EXPECT_FLOAT_EQ(a.speed, 1.6f + 0.06f);
  EXPECT_FLOAT_EQ(a.damageCd, 0.97f);
  const MonsterDefine& b = *enemies[1]->_monsterDefine;
  // 3000 div 30 is 100 steps, enough to reach both limits: speed holds at 3.5 and damageCd at 0.5.
  EXPECT_FLOAT_EQ(b.speed, 3.5f);
  EXPECT_FLOAT_EQ(b.damageCd, 0.5f);
  const MonsterDefine& boss = *enemies[2]->_monsterDefine;
  EXPECT_FLOAT_EQ(boss.hp, 3000 * 2.0f);
  EXPECT_FLOAT_EQ(boss.damage, 30 * 1.4f);
  EXPECT_EQ(zombie, zombieBefore);
  EXPECT_EQ(config().GetMonsterByid(3001)->hp, 3000);
  EXPECT_EQ(level->currentBossZombie, 1);
  EXPECT_EQ(level->totalZombie, 3);

  // The clock's boss grows by the count before it: the sixth boss (stage 5) by 5 div 2.
  endlessPatternDefine row = Quiet();
  row.boss = {3001};
  Use(row);
  // Makes the next boss overdue, so a single frame brings it without running through the schedule.
  level->nextBossStageTime = level->passTime - 1;
  Step();
  EXPECT_EQ(level->bossStage, 6);
  enemies = Enemies();
  ASSERT_EQ(enemies.size(), 4u);
  // Still two steps, as for the boss spawned by hand. Counting the new boss itself would give 6
  // div 2 = 3 steps and more hp.
  EXPECT_FLOAT_EQ(enemies[3]->_monsterDefine->hp, 6000);
}

TEST_F(EndlessTest, AFormationGrowsByItsKindsStepsAndAllItsCopiesShareTheRow) {
  Play();
  endlessPatternDefine row = Quiet();
  row.specialTime = {45, 120, 200};
  // The hundreds digit of the kind chooses the growth list: 101 reads specialOne, 302 reads
  // specialThree.
  row.specialKind = {101, 201, 302};
  row.specialMonsters = {1002, 1001, 1005};
  row.specialNumber = {24, 20, 7};
  row.specialKeeptime = {10, 10, 8};
  Use(row);
  // Formation 5 is entry 2 (kind 302): 5 div specialGrowTime[2] (2) = 2 steps of specialThree.
  level->SpawnSpecialByEndless(5);
  // Copies are made a few per frame, so the seven are not all there after the call itself.
  Step(3);
  std::vector<EnemyEntity*> copies = Enemies();
  ASSERT_EQ(copies.size(), 7u);
  const MonsterDefine& ghost = *config().GetMonsterByid(1005);
  for (EnemyEntity* e : copies) {
    const MonsterDefine& r = *e->_monsterDefine;
    EXPECT_EQ(r.id, 1005);
    // With the table's 14 hp, two steps of 0.3 give 14 × 1.6 = 22.4.
    EXPECT_FLOAT_EQ(r.hp, ghost.hp * (1 + 0.3f * 2));
    EXPECT_FLOAT_EQ(r.damage, ghost.damage * (1 + 0.15f * 2));
    EXPECT_FLOAT_EQ(r.speed, ghost.speed + 0.1f * 2);
    EXPECT_FLOAT_EQ(r.damageCd, 1 - 0.02f * 2);
  }
  EXPECT_EQ(level->totalZombie, 7);
  EXPECT_EQ(ghost.hp, 14) << "the table's row is unchanged";
}

// The chain is rebuilt only when the level changes: new balls where the enemy died,
// kept balls only resized, extra balls back to their pool. It follows the hero with a
// lag, never faster than the hero.
TEST_F(EndlessTest, TheBallChainFollowsTheRewardLevelAndTrailsTheHero) {
  Play();
  Use(Quiet());
  std::vector<std::pair<GameObject*, int32_t>> sizes, states;
  battle::BattleScreens::SetBonusBallData = [&](GameObject* b, int32_t size) { sizes.emplace_back(b, size); };
  battle::BattleScreens::SetBonusBallState = [&](GameObject* b, int32_t state) { states.emplace_back(b, state); };
  GameObject* original = GameObject::Create("ball template");
  original->SetActive(false);
  // BonusBall takes its balls from the pool of this name, so the pool has to exist before the
  // first call.
  framework::ObjectPool::CreatePool("奖励球", original, 0);
  auto* hero = dynamic_cast<battle::RoleEntity*>(level->player->GetEntity());
  // The balls move at the hero's speed, so 0 pins them and lets the state change be checked apart
  // from the movement.
  hero->_moveSpeed = 0;

  // Levels of an endless run come from its time: 5 minutes of the sample row give 5.
  level->passTime = 300.5f;
  level->BonusBall({6, 0, 0});
  ASSERT_EQ(level->oldLevel, 5);
  // Level 5 shows as one ball of size 1 and one of size 0. At level 4, further down, the ball of
  // size 1 is left alone.
  ASSERT_EQ(level->bonusBallList.size(), 2u);
  GameObject* first = level->bonusBallList[0].ball.Get();
  GameObject* second = level->bonusBallList[1].ball.Get();
  EXPECT_EQ(sizes, (std::vector<std::pair<GameObject*, int32_t>>{{first, 1}, {second, 0}}));
  EXPECT_EQ(first->transform()->position(), Vector3(6, 0, 0));
  EXPECT_EQ(first->transform()->parent(), level->PropNode.Get());
  sizes.clear();
  // A different death position makes no difference while the level is the same.
  level->BonusBall({0, 0, 0});
  EXPECT_TRUE(sizes.empty()) << "the same level changes nothing";

  // A frozen hero: the balls switch to running but do not move.
  Step(3);
  EXPECT_EQ(level->bonusBallList[0].state, 1);
  EXPECT_EQ(first->transform()->position(), Vector3(6, 0, 0));
  EXPECT_EQ(level->bonusBallList[1].state, 0) << "ball 1 sits on ball 0";

  // At the hero's speed the first ball closes in by speed × dt a frame and rests
  // below 2.5 from its target (0, 1).
  hero->_moveSpeed = 3;
  // From (6, 0) to (0, 1) is √37 ≈ 6.083, and one frame takes off 3/60 = 0.05.
  Step();
  EXPECT_NEAR(glm::distance(engine::Vector2(first->transform()->position()), engine::Vector2(0, 1)),
              std::sqrt(37.0f) - 3 / 60.0f, 1e-3);
  // Getting below 2.5 takes 72 frames, or 1.2 s: 6.083 − 72 × 0.05 ≈ 2.483. The 3 s leave time to
  // spare, and the lower bound of 2.4 shows that the ball stops there and does not go on to the
  // target.
  Run(3);
  EXPECT_EQ(level->bonusBallList[0].state, 0);
  EXPECT_LT(glm::distance(engine::Vector2(first->transform()->position()), engine::Vector2(0, 1)), 2.5f);
  EXPECT_GT(glm::distance(engine::Vector2(first->transform()->position()), engine::Vector2(0, 1)), 2.4f);

  level->passTime = 240.5f;
  sizes.clear();
  level->BonusBall({0, 0, 0});
  ASSERT_EQ(level->bonusBallList.size(), 1u);
  EXPECT_EQ(level->bonusBallList[0].ball.Get(), first);
  // The kept ball is given its size again although that size is the same as before.
  EXPECT_EQ(sizes, (std::vector<std::pair<GameObject*, int32_t>>{{first, 1}}));
  EXPECT_TRUE(framework::ObjectPool::FindBusy(second) == nullptr) << "back in its pool";
  EXPECT_FALSE(states.empty());
}

// Growth of a kind outside 1xx to 3xx, and the schedule of formations past one cycle.
TEST(EndlessGrowth, OtherKindsDoNotGrowAndFormationTimesAddTheCycleShare) {
  endlessPatternDefine row;
  row.specialGrowTime = {1, 1, 1};
  row.specialOne = row.specialTwo = row.specialThree = {1, 1, 1, 9, 0.1f, 0.1f};
  MonsterDefine m;
  m.hp = 10;
  battle::endless::GrowSpecial(m, row, 4, 401);
  EXPECT_EQ(m.hp, 10);
  // Stage 4 with a grow time of 1 is four steps of 1, so hp becomes 10 × (1 + 4) = 50. Kind 401
  // has no growth list and left it at 10.
  battle::endless::GrowSpecial(m, row, 4, 101);
  EXPECT_EQ(m.hp, 50);
  row.specialTime = {120, 240, 360};
  std::vector<float> times;
  for (int k = 0; k < 7; ++k) times.push_back(battle::endless::SpecialTimeOf(row, k));
  // Formation k is due at its entry plus k thirds of the 360 s cycle: k = 3 gives 120 + 360 = 480,
  // k = 4 gives 240 + 480 = 720. The times therefore do not rise steadily.
  EXPECT_EQ(times, (std::vector<float>{120, 360, 600, 480, 720, 960, 840}));
}

// Weighted draws never repeat the last weather, fill the queue to six, and add
// nothing without two weathers to draw from.
TEST(EndlessGrowth, WeatherRefillsNeverRepeatTheLastEntry) {
  // A fixed seed makes the 200 draws the same on each run, so the comparison of counts cannot fail
  // by chance.
  engine::Random::SetSource(std::make_shared<engine::RandomSource>(5));
  std::vector<int32_t> counts(4);
  for (int run = 0; run < 200; ++run) {
    // Five entries leave exactly one to draw. The last is 2, so 2 is shut out in spite of its
    // weight, and 0 should get about half the draws with 1 and 3 a quarter each.
    std::vector<int32_t> queue = {0, 2, 2, 1, 2};
    battle::endless::RefillWeather(queue, {40, 20, 20, 20});
    ASSERT_EQ(queue.size(), 6u);
    EXPECT_NE(queue[5], 2);
    ++counts[static_cast<std::size_t>(queue[5])];
  }
  EXPECT_GT(counts[0], counts[1]) << "weather 0 weighs twice as much";
  EXPECT_EQ(counts[2], 0);
  std::vector<int32_t> queue = {0, 0};
  // Weather 1 could follow the 0 once, but nothing could follow it, so the queue is left alone
  // rather than filled in part.
  battle::endless::RefillWeather(queue, {0, 5, 0});
  EXPECT_EQ(queue, (std::vector<int32_t>{0, 0}));
  battle::endless::RefillWeather(queue, {});
  EXPECT_EQ(queue, (std::vector<int32_t>{0, 0}));
  // -1 stands for no weather and must not be used as an index.
  EXPECT_EQ(battle::endless::DrawWeather({0, 0}), -1);
}

}  // namespace
