#include "battle/weapons/weapons3/taser.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/entity/enemy_entity.h"
#include "battle/level/level_manager.h"
#include "data/startup/global.h"
#include "engine/render/line_renderer.h"
#include "framework/time/time.h"
#include "tests/battle/weapons/weapons3_world.h"

namespace weapons3test {

using battle::EquipmentTaser;
using battle::TaserAmmoRef;
using engine::Vector3;
using vesk_test::Weapons3Target;

constexpr int32_t kTaser = 10111;
constexpr int32_t kTaserAdvanced = 10112;

class TaserTest : public vesk_test::Weapons3World {
 protected:
  void SetUp() override { StartWithHero(); }
  std::size_t Strikes(const std::vector<Weapons3Target*>& targets) const {
    std::size_t n = 0;
    for (const Weapons3Target* t : targets) n += t->hits.size();
    return n;
  }
};

TEST_F(TaserTest, SkyBoltsStrikeEachChosenEnemyOnceAndAnAttackWithoutEnemiesOnlyRestartsTheCooldown) {
  // A count of 3 and no jumps, with two enemies: both are struck once from the sky.
  GunRow(kTaser, 1).projectileNum = 3;
  GunRow(kTaser, 1).specialProperties = {0, 5};
  Weapons3Target* a = Target({-2, 3, 0});
  Weapons3Target* b = Target({2, -3, 0});
  Settle();
  auto* taser = Arm<EquipmentTaser>(kTaser);
  taser->cd = 0;
  Step();
  EXPECT_EQ(a->hits.size(), 1u);
  EXPECT_EQ(b->hits.size(), 1u);
  EXPECT_FLOAT_EQ(a->hits[0].damage, 9);
  EXPECT_EQ(sounds["电击器"], 2);
  std::vector<TaserAmmoRef*> bolts = Out<TaserAmmoRef>();
  ASSERT_EQ(bolts.size(), 2u);
  for (TaserAmmoRef* bolt : bolts) {
    ASSERT_TRUE(bolt->lineRenderer);
    const Vector3 at = bolt->transform()->position();
    EXPECT_EQ(bolt->lineRenderer->GetPosition(0), Vector3(at.x, 48, 0)) << "straight down from the sky";
    EXPECT_EQ(bolt->lineRenderer->GetPosition(1), at);
  }
  EXPECT_EQ(taser->state, battle::ActiveSkillBase::StateEnum::冷却);
  EXPECT_FLOAT_EQ(taser->cd, 2);
  Run(0.4);
  EXPECT_EQ(Busy("TaserAmmo"), 0u) << "gone after the duration (0.3 s)";
  EXPECT_EQ(a->hits.size(), 1u) << "no jumps";

  // Nobody to strike: the attack places nothing.
  for (Weapons3Target* t : {a, b}) framework::ObjectPool::Push(t->transform->gameObject());
  taser->cd = 0;
  Step();
  EXPECT_EQ(Busy("TaserAmmo"), 0u);
  EXPECT_EQ(sounds["电击器"], 2);
  EXPECT_EQ(taser->state, battle::ActiveSkillBase::StateEnum::冷却);
}

TEST_F(TaserTest, AChainJumpsEveryTenthToTheNearestEnemyNotYetStruckForItsJumps) {
  // The evolved form, jumps within 6 units, over a row of six enemies that any jump
  // can cross.
  struct Case {
    const char* name;
    float jumps;
    std::size_t strikes;
  };
  const std::vector<Case> cases = {
      {"two jumps", 2, 3},
      {"six jumps: the row runs out first", 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Weapons3Target*> row;
    for (float x : {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f}) row.push_back(Target({x, 4, 0}));
    GunRow(kTaserAdvanced, 1).specialProperties = {c.jumps, 6};
    Settle();
    auto* taser = Arm<EquipmentTaser>(kTaserAdvanced);
    taser->cd = 0;
    Step();
    taser->cd = 1e6f;
    std::vector<std::size_t> byFrame;
    for (int i = 0; i < 45; ++i) {
      byFrame.push_back(Strikes(row));
      Step();
    }
    EXPECT_EQ(Strikes(row), c.strikes);
    for (Weapons3Target* t : row) EXPECT_LE(t->hits.size(), 1u) << "never twice in a chain";
    // A jump 0.1 s (6 frames) after each strike: look between them.
    EXPECT_EQ(byFrame[3], 1u);
    EXPECT_EQ(byFrame[9], 2u);
    EXPECT_EQ(byFrame[15], 3u);
    for (Weapons3Target* t : row) {
      if (!t->hits.empty()) {
        EXPECT_FLOAT_EQ(t->hits[0].damage, 18);
      }
    }
    loadout->ResetSkill();
    for (Weapons3Target* t : row) framework::ObjectPool::Push(t->transform->gameObject());
  }
}

TEST_F(TaserTest, ARunningChainDiesWithTheBattle) {
  for (float x : {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f}) Target({x, 4, 0});
  Settle();
  auto* taser = Arm<EquipmentTaser>(kTaser);  // three jumps
  taser->cd = 0;
  Step(2);
  const int placed = sounds["电击器"];
  ASSERT_EQ(placed, 1);
  // The victory pauses game time at once; later the battle is cleared and goes,
  // its pools with it; time runs on in the lobby.
  framework::Time::Pause();
  level->ClearLevel();
  global->RemoveComponent(level);
  Step();
  framework::Time::Continue();
  Run(1);
  EXPECT_EQ(sounds["电击器"], placed) << "no jump after the battle";
}

TEST_F(TaserTest, KillingTheLastBossWhileAChainRunsEndsTheBattleCleanly) {
  level->bossStage = static_cast<int32_t>(level->levelDefine->bossStageTime.size());
  level->InitialPositionConstraint(hero->transform.Get());
  battle::EnemyEntity* boss = SpawnEnemy(3001, {2, 3, 0});
  Settle();
  boss->_hp = 1;
  auto* taser = Arm<EquipmentTaser>(kTaser);  // three jumps
  taser->cd = 0;
  Step();
  ASSERT_EQ(sounds["电击器"], 1);
  ASSERT_TRUE(framework::Time::paused) << "the victory sequence";
  // Enemies the pending jump would reach.
  for (float x : {-1.0f, 1.0f}) Target({2 + x, 3, 0});
  Run(6);
  ASSERT_TRUE(level->isCom);
  // The results screen's end: time runs again, then the battle goes with its pools.
  log_.Clear();
  framework::Time::Continue();
  global->levelManager = level;
  global->EndGame("Battle_1");
  level = nullptr;
  Run(1);
  EXPECT_EQ(sounds["电击器"], 1) << "no jump after the battle";
  for (const auto& line : log_.lines()) {
    EXPECT_NE(line.type, engine::LogType::Exception) << line.message;
  }
}

}  // namespace weapons3test
