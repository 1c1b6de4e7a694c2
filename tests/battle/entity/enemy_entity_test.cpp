/*
 * Plays enemies against a hero on a simulated clock and checks chasing, strikes, hits, knockback,
 * freezing, field borders, deaths, victory and drops. The tests spawn units into the level that
 * SetUp starts, advance time with Step (frames of 1/60 s) or Run (seconds), then read the public
 * fields of the units and the counters of the level. Hits go in through the view from
 * GetBehaviour() or straight into the entity, with the same effect on its state. The drop tests
 * work differently: they load changed tables before the battle starts and compare the counts of
 * 2000 rolls with the weights.
 */
#include "battle/entity/enemy_entity.h"

#include <gtest/gtest.h>

#include "battle/camera/camera_control.h"
#include "battle/entity/entity_collider.h"
#include "engine/physics/physics2d.h"
#include "tests/battle/battle_world.h"

namespace {

using battle::EnemyEntity;
using battle::EntityState;
using battle::HitDeta;
using data::Table::MonsterType;
using engine::Vector3;

constexpr int32_t kZombie = 1001;  // chases at 1.6, strikes 5 every 1 s
constexpr int32_t kSlime = 1004;   // slows by 0.5 for 1.5 s on contact
constexpr int32_t kGhost = 1005;   // passes through other enemies
constexpr int32_t kGolem = 1006;   // knockback factor 0.5
constexpr int32_t kElite = 2001;
constexpr int32_t kBoss = 3001;    // cannot be frozen
constexpr int32_t kChest = 4001;

// Starts with level 101 running and one hero at the origin. Tests that check the number of living
// enemies read currentZombie after their own spawns and compare differences, so they don't depend
// on what the level holds at the start.
class EnemyTest : public vesk_test::BattleWorld {
 protected:
  void SetUp() override {
    StartBattle(101);
    hero = SpawnHero();
  }
  static float X(EnemyEntity* e) { return e->transform->position().x; }
  // Asks for activeInHierarchy, not activeSelf: a pooled object can keep its own flag set under an
  // inactive parent. The last-boss test meets just that case, pooled and yet activeSelf.
  static bool Pooled(EnemyEntity* e) { return !e->transform->gameObject()->activeInHierarchy(); }

  battle::RoleEntity* hero = nullptr;
};

TEST_F(EnemyTest, AnEnemyChasesTheHeroAndStrikesOnItsCooldown) {
  EnemyEntity* zombie = SpawnEnemy(kZombie, {2, 0, 0});
  ASSERT_NE(zombie, nullptr);
  Settle();
  EXPECT_EQ(zombie->GetEntityState(), EntityState::Move);
  EXPECT_FLOAT_EQ(zombie->_hp, 10);
  float start = hero->_hp;
  Run(0.5);
  // At 1.6 units a second, 0.5 s cover 0.8, so the zombie should be near x = 1.2. The tolerance is
  // a little more than one frame of walking, 1.6 / 60 = 0.027.
  EXPECT_NEAR(X(zombie), 2 - 1.6f * 0.5f, 0.03f);
  EXPECT_EQ(hero->_hp, start);
  // In contact after about 1.03 s; the cooldown ran out on the way, so it strikes at
  // once, then every second, standing still.
  Run(0.6);
  EXPECT_EQ(hero->_hp, start - 5);
  float stop = X(zombie);
  // The first strike fell at about 1.03 s, so the next is due near 2.03 s. This run goes from 1.1
  // s to 2.0 s, just short of it, and the 0.2 s after it carry the clock past.
  Run(0.9);
  EXPECT_EQ(hero->_hp, start - 5);
  Run(0.2);
  EXPECT_EQ(hero->_hp, start - 10);
  EXPECT_EQ(X(zombie), stop);
}

TEST_F(EnemyTest, HitsTakeAtLeastOneAndKnockBackAlongTheirDirection) {
  EnemyEntity* golem = SpawnEnemy(kGolem, {3, 0, 0});
  Settle();
  float hp = golem->_hp;
  golem->GetBehaviour()->Hit(HitDeta{0.3f});
  EXPECT_FLOAT_EQ(golem->_hp, hp - 1);
  EXPECT_FALSE(golem->_isRepel) << "no direction, no push";
  EXPECT_EQ(sounds["怪物受击"], 1);
  EXPECT_TRUE(golem->isShowHit);

  // Force 2 on a knockback factor of 0.5: one unit, at the lowest glide speed of 5.
  golem->GetBehaviour()->Hit(HitDeta{1, {1, 0, 0}, 2});
  EXPECT_TRUE(golem->_isRepel);
  EXPECT_FLOAT_EQ(golem->repelV, 5);
  Step(6);
  // Six frames are 0.1 s, which at speed 5 makes 0.5 of the way from 3 to 4.
  EXPECT_NEAR(X(golem), 3.5f, 1e-4f);
  Step(7);
  // Seven more frames would cover 0.58, more than the 0.5 left, so the glide has to end at its
  // point instead of running on. The tolerance leaves room for a first step of the chase.
  EXPECT_NEAR(X(golem), 4, 0.02f);
  EXPECT_FALSE(golem->_isRepel);
  Run(0.3);
  EXPECT_FALSE(golem->isShowHit) << "the flash lasts 0.2 s";
  EXPECT_LT(X(golem), 4) << "chasing again";
}

TEST_F(EnemyTest, EndlessWeatherReducesHitsOnlyOnceTwoWeathersHaveBeen) {
  battle::LevelManager* endless = level;
  // The running level becomes endless by swapping its definitions: levelDefine is cleared and a
  // row of the endless patterns takes its place.
  endless->levelDefine = nullptr;
  endless->endlessPatternDefine = config().GetendlessPatternByid(1);
  ASSERT_NE(endless->endlessPatternDefine, nullptr);
  int w = 3;
  float reduction = endless->endlessPatternDefine->monsterReduction.at(w);
  // With a reduction of 0 the two cases below would expect the same damage, and the test would
  // prove nothing.
  ASSERT_GT(reduction, 0);
  EnemyEntity* golem = SpawnEnemy(kGolem, {3, 0, 0});
  HitDeta hit{20};
  endless->weatherList = {w};
  float hp = golem->_hp;
  golem->Hit(hit);
  EXPECT_FLOAT_EQ(golem->_hp, hp - 20);
  // With two weathers listed, the expected hit uses the reduction of w, the last entry. A
  // reduction of 0.25, say, would turn the 20 into 15. With the single entry before, the same w
  // left the damage whole.
  endless->weatherList = {0, w};
  hp = golem->_hp;
  golem->Hit(hit);
  EXPECT_FLOAT_EQ(golem->_hp, hp - 20 * (1 - reduction));
  EXPECT_FLOAT_EQ(hit.damage, 20) << "the caller's record stays as it was";
}

TEST_F(EnemyTest, AContactStrikeSlowsTheHeroUnlessASlowRuns) {
  hero->decelerationTime = 0;  // past the start's slow
  SpawnEnemy(kSlime, {0.1f, 0, 0});
  Settle();
  Run(1.25);  // its first strike comes at its cooldown, 1.2 s
  EXPECT_FLOAT_EQ(hero->decelerationFactor, 0.5f);
  // The strike at 1.2 s set a slow of 1.5 s, and 0.05 s of it have run by 1.25 s, which leaves
  // 1.45.
  EXPECT_NEAR(hero->decelerationTime, 1.5f - 0.05f, 0.02f);
  // The next strike finds the slow running and leaves it.
  hero->decelerationFactor = 0.9f;
  // The second strike falls at about 2.4 s, while the first slow lasts until 2.7 s, and the clock
  // stops at 2.45 s between them. The marker 0.9 differs from the row's 0.5, so an overwrite would
  // show.
  Run(1.2);
  EXPECT_FLOAT_EQ(hero->decelerationFactor, 0.9f);
  EXPECT_GT(hero->decelerationTime, 0);
}

TEST_F(EnemyTest, AFrozenEnemyStandsAndARowThatCannotFreezeEndsEveryFreeze) {
  EnemyEntity* zombie = SpawnEnemy(kZombie, {3, 0, 0});
  Settle();
  EXPECT_TRUE(zombie->GetBehaviour()->Frozen(1, false));
  EXPECT_EQ(sounds["怪物冰冻"], 1);
  Run(0.9);
  // Still exactly 3 after 0.9 s of a 1 s freeze, which also shows that Settle lets no visible
  // walking happen before it.
  EXPECT_EQ(X(zombie), 3);
  Run(0.3);
  EXPECT_LT(X(zombie), 3);

  EnemyEntity* boss = SpawnEnemy(kBoss, {-3, 0, 0});
  EXPECT_TRUE(boss->Frozen(5, true)) << "a time freeze ignores the row";
  EXPECT_FALSE(boss->Frozen(1, false));
  // The refused freeze does more than return false: it also wipes out the 5 s time freeze set just
  // before, so the boss walks again in the next frames.
  EXPECT_EQ(boss->frozenTime, 0) << "released at once";
  Step(2);
  EXPECT_GT(boss->transform->position().x, -3);

  EnemyEntity* away = SpawnEnemy(kZombie, {30, 0, 0});
  EXPECT_FALSE(away->Frozen(1, true)) << "off screen, not normal";
  // The count stood at 1 after the zombie, so just one of the three later calls played the sound.
  EXPECT_EQ(sounds["怪物冰冻"], 2);
}

// The third component of the direction picks its meaning. With 0 the vector is a velocity; with a
// positive value, here 2, it is the speed of a walk to the point (x, y).
TEST_F(EnemyTest, ScriptedEnemiesFollowTheirDirection) {
  // Puts the hero off both paths, since contact with it would make an enemy stand still and
  // strike.
  hero->transform->SetPosition({0, -8, 0});
  // A velocity.
  EnemyEntity* runner = SpawnEnemy(kZombie, {-4, -4, 0}, {3, 4, 0});
  // A walk to (4, 0) at 2 units a second, then standing there.
  EnemyEntity* walker = SpawnEnemy(kZombie, {0, 0, 0}, {4, 0, 2});
  Settle();
  Run(1);
  // One second at (3, 4) leads from (-4, -4) to (-1, 0). The speed is the vector's length, 5, and
  // not the row's 1.6.
  EXPECT_NEAR(runner->transform->position().x, -1, 0.02f);
  EXPECT_NEAR(runner->transform->position().y, 0, 0.03f);
  EXPECT_NEAR(X(walker), 2, 0.02f);
  Run(2);
  // Three seconds at 2 would cover 6 units, so the walk has to stop at its point, here compared
  // exactly.
  EXPECT_EQ(walker->transform->position(), Vector3(4, 0, 0));
  // Moving right turns the sprite, which faces left at a positive scale.
  EXPECT_LT(walker->GetBehaviour()->transform()->localScale().x, 0);
}

TEST_F(EnemyTest, TheFieldBorderRecyclesOrdinaryEnemiesAndMovesElitesAfterTheirGlide) {
  const auto& border = global->Border;  // left, right, up, down
  // The sides of the border are stored as distances, so the left edge needs a minus sign. Both
  // units start 0.2 inside their edge and are pushed 5 outwards.
  EnemyEntity* zombie = SpawnEnemy(kZombie, {border.y - 0.2f, 0, 0});
  EnemyEntity* elite = SpawnEnemy(kElite, {-border.x + 0.2f, 0, 0});
  Settle();
  int alive = level->currentZombie;
  zombie->Repel({1, 0, 0}, 5);
  elite->Repel({-1, 0, 0}, 5);
  // Even at the lowest glide speed, 5, six frames cover 0.5, so the zombie is already beyond the
  // edge here. It must stay out of the pool until the glide has ended.
  Step(6);
  EXPECT_FALSE(Pooled(zombie)) << "not while it glides";
  Step(8);
  EXPECT_TRUE(Pooled(zombie));
  // Down by one for the zombie alone: the elite is put at another place and still counts as alive.
  EXPECT_EQ(level->currentZombie, alive - 1);
  EXPECT_FALSE(Pooled(elite));
  Vector3 p = elite->transform->position();
  EXPECT_TRUE(level->IsInRegion(p, global->Border));
  EXPECT_TRUE(battle::BattleScreens::BoundaryDetection(p)) << "a new point off screen";

  // Destructibles are checked against a border of their own, so the chest is placed 1 unit beyond
  // that one.
  EnemyEntity* chest = SpawnEnemy(kChest, {0, global->DestructiblesBorder.z + 1, 0});
  level->destructiblesNum = 1;
  Step(2);
  EXPECT_TRUE(Pooled(chest));
  EXPECT_EQ(level->destructiblesNum, 0);
}

TEST_F(EnemyTest, DeathsCountByKindAndReturnThePool) {
  std::vector<int32_t> shown;
  // Collects the numbers that reach SetNum. They should be the running kill count, 1 and then 2,
  // with no call for the chest.
  battle::BattleScreens::SetNum = [&](int32_t n) { shown.push_back(n); };
  EnemyEntity* zombie = SpawnEnemy(kZombie, {2, 0, 0});
  EnemyEntity* elite = SpawnEnemy(kElite, {-2, 0, 0});
  EnemyEntity* chest = SpawnEnemy(kChest, {0, 2, 0});
  level->destructiblesNum = 1;
  int alive = level->currentZombie;
  // The day's pass tasks: ordinary kills (task 1) and elite kills (task 2).
  auto& tasks = data::DataBase::CurrentData().passInfo.passTaskInfo.dayTaskList;
  // Replaces the list in the current save data through the reference, so that task 1 sits at index
  // 0 and task 2 at index 1, both without progress.
  tasks = {{1}, {2}};

  zombie->GetBehaviour()->Hit(HitDeta{100});
  EXPECT_TRUE(Pooled(zombie));
  EXPECT_EQ(level->currentZombie, alive - 1);
  EXPECT_EQ(level->deathEnmeyNumber, 1);
  // No boss stage has begun: an ordinary elite death, with its effect.
  elite->GetBehaviour()->Hit(HitDeta{1e6f});
  EXPECT_TRUE(Pooled(elite));
  EXPECT_EQ(level->currentBossZombie, 0);
  EXPECT_EQ(level->deathEnmeyNumber, 2);
  EXPECT_EQ(level->deathEliteEnmeyNumber, 1);
  // Just the chest is left: a pooled enemy is taken out from under MonsterNode as well as switched
  // off.
  EXPECT_EQ(level->MonsterNode->childCount(), 1);
  EXPECT_EQ(level->EffectNode->GetChild(level->EffectNode->childCount() - 1)->name(), "死亡特效怪物");
  chest->GetBehaviour()->Hit(HitDeta{5});
  EXPECT_TRUE(Pooled(chest));
  EXPECT_EQ(level->destructiblesNum, 0);
  EXPECT_EQ(level->deathEnmeyNumber, 2) << "chests are no kills";
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 2}));
  // The elite counts in the total of deaths but moves only its own task; task 1 stays at the one
  // ordinary kill.
  EXPECT_EQ(tasks[0].schedule, 1);
  EXPECT_EQ(tasks[1].schedule, 1);
  EXPECT_FALSE(level->isCom);
}

TEST_F(EnemyTest, TheLastBossWinsTheLevelOnceEvenWhenHitAgainAsItDies) {
  // A stage number equal to the count of stage times means that no boss is still to come. Without
  // it the boss's death would not win the level.
  level->bossStage = static_cast<int32_t>(level->levelDefine->bossStageTime.size());
  level->InitialPositionConstraint(hero->transform.Get());
  EnemyEntity* elite = SpawnEnemy(kElite, {-2, 0, 0});
  EnemyEntity* boss = SpawnEnemy(kBoss, {2, 0, 0});
  int alive = level->currentZombie;

  // An elite while the boss lives: an ordinary death.
  elite->GetBehaviour()->Hit(HitDeta{1e6f});
  EXPECT_TRUE(Pooled(elite));
  EXPECT_FALSE(framework::Time::paused);

  // Two hits of one frame on the boss (several hands of one strike).
  boss->Hit(HitDeta{1e6f});
  boss->Hit(HitDeta{1e6f});
  boss->GetBehaviour()->Hit(HitDeta{1e6f});
  EXPECT_EQ(level->currentZombie, alive - 2);
  EXPECT_EQ(level->currentBossZombie, 0);
  // Three deadly hits reached the boss, yet its death counts once; the two deaths are the elite
  // and the boss.
  EXPECT_EQ(level->deathEnmeyNumber, 2);
  EXPECT_EQ(level->deathBossEnmeyNumber, 1);
  EXPECT_EQ(sounds["怪物受击"], 2) << "the dead boss takes no more hits";
  EXPECT_TRUE(framework::Time::paused);
  EXPECT_EQ(level->_cameraControl->_target.Get(), boss->transform.Get());

  // The pause set by the victory is still on, so the sequence must run on a clock that the pause
  // doesn't stop.
  Run(3.1);
  EXPECT_FALSE(boss->transform->gameObject()->activeSelf()) << "hidden at 3 s";
  EXPECT_FALSE(level->isCom);
  Run(2.5);
  EXPECT_TRUE(level->isCom);
  EXPECT_TRUE(Pooled(boss));
  EXPECT_TRUE(boss->transform->gameObject()->activeSelf()) << "comes out of its pool visible";
  // Leaves time for a second sequence, had the repeated hits started one, before the victory
  // events are counted.
  Run(6);
  EXPECT_EQ(std::count(sdk_.events.begin(), sdk_.events.end(), "Level Level_101=关卡胜利"), 1);
  EXPECT_EQ(level->deathBossEnmeyNumber, 1);
}

TEST_F(EnemyTest, AnEnemyBackFromItsPoolHasNeitherFlashNorGlideLeft) {
  EnemyEntity* golem = SpawnEnemy(kGolem, {3, 0, 0});
  Settle();
  // Force 4 at a factor of 0.5 is a glide of 2 units. Two frames later the golem is still gliding
  // and flashing, so it enters the pool with both running.
  golem->GetBehaviour()->Hit(HitDeta{1, {1, 0, 0}, 4});
  Step(2);
  framework::ObjectPool::TryPush(golem->transform->gameObject());
  Run(1);
  EnemyEntity* again = SpawnEnemy(kGolem, {-3, 0, 0});
  ASSERT_EQ(again, golem) << "the pooled view keeps its logic";
  EXPECT_FALSE(again->_isRepel);
  EXPECT_FALSE(again->isShowHit);
  // The flash lives in the renderer's property block as well as in isShowHit, so clearing the flag
  // alone would leave the sprite lit.
  EXPECT_EQ(again->_renderer->propertyBlock().GetInt("_Hit"), 0);
  EXPECT_EQ(again->transform->position(), Vector3(-3, 0, 0));
}

TEST_F(EnemyTest, EndlessModeHasNoVictory) {
  level->levelDefine = nullptr;
  level->endlessPatternDefine = config().GetendlessPatternByid(1);
  EnemyEntity* boss = SpawnEnemy(kBoss, {2, 0, 0});
  boss->Hit(HitDeta{1e6f});
  // Pooled within the same call: the hiding and waiting of the victory sequence don't take place
  // here.
  EXPECT_TRUE(Pooled(boss));
  EXPECT_FALSE(framework::Time::paused);
}

TEST_F(EnemyTest, TheVictorySequenceLeavesALaterLifeOfItsObjectAlone) {
  level->bossStage = static_cast<int32_t>(level->levelDefine->bossStageTime.size());
  EnemyEntity* boss = SpawnEnemy(kBoss, {2, 0, 0});
  boss->Hit(HitDeta{1e6f});
  // The level's end takes the battle's objects back early; the object lives again.
  framework::ObjectPool::TryPush(boss->transform->gameObject());
  EnemyEntity* again = SpawnEnemy(kBoss, {1, 1, 0});
  ASSERT_EQ(again, boss);
  // Long enough for the old sequence to reach both its hiding at 3 s and its end, which the
  // last-boss test sees by 5.6 s. Neither may touch the object now that it serves another spawn.
  Run(6);
  EXPECT_TRUE(again->transform->gameObject()->activeInHierarchy());
  EXPECT_EQ(again->transform->parent(), level->MonsterNode.Get());
  EXPECT_TRUE(level->isCom) << "the level is still won";
}

TEST_F(EnemyTest, KindsThatIgnoreCollisionPassThroughEachOther) {
  hero->transform->SetPosition({0, -9, 0});
  EnemyEntity* a = SpawnEnemy(kGhost, {0, 0, 0});
  EnemyEntity* b = SpawnEnemy(kGhost, {0.3f, 0, 0});
  EnemyEntity* c = SpawnEnemy(kZombie, {3, 0, 0});
  EnemyEntity* d = SpawnEnemy(kZombie, {3.3f, 0, 0});
  Step(3);
  auto circle = [](EnemyEntity* e) { return e->transform->GetComponent<battle::EntityCollider>()->GetCircle(); };
  // Physics2D answers for a pair of colliders, so the ghosts and the zombies are each asked about
  // as a pair.
  EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(circle(a), circle(b)));
  EXPECT_FALSE(engine::Physics2D::GetIgnoreCollision(circle(c), circle(d)));
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);
}

}  // namespace

namespace {

// The drop roll on the sample pickups plus one that never drops (weight 0).
class DropTest : public vesk_test::BattleWorld {
 protected:
  static constexpr int32_t kNever = 99;
  void SetUp() override {
    auto tables = data::Table::Copy::Clone(config());
    data::Table::LevelPropsDefine never;
    never.id = kNever;
    never.type = data::Table::LevelPropType::Exp;
    tables->LevelProps.push_back(never);
    // Comes after push_back, so that the copy's indexes cover the added row.
    tables->BuildIndexes();
    // The changed copy goes through the config writer and reader, and must be loaded before
    // StartBattle so that the battle starts on tables with the added row.
    ASSERT_TRUE(data::ConfigHandle::DeserializeData(data::Table::WriteConfigFile(*tables)));
    StartBattle(101);
  }
  // How often each row dropped, by id (0: nothing), in 2000 rolls.
  std::map<int32_t, int> Rolls(int32_t monster, std::vector<int32_t> pool, int32_t rate) {
    // Works on a copy of the row, so the pool and rate set here don't leak into the loaded table
    // or the next call.
    data::Table::MonsterDefine row = *config().GetMonsterByid(monster);
    row.dropPool = std::move(pool);
    row.dropRate = rate;
    EnemyEntity* enemy = SpawnEnemy(row, {3, 0, 0});
    std::map<int32_t, int> counts;
    for (int i = 0; i < 2000; ++i) {
      const auto* dropped = enemy->Drop();
      ++counts[dropped ? dropped->id : 0];
    }
    return counts;
  }
};

TEST_F(DropTest, TheRateDecidesWhetherAndTheWeightsWhat) {
  // Row 1 weighs 100, row 2 30, row 4 20 with luck 0.5.
  EXPECT_EQ(Rolls(kZombie, {1, 2}, 0), (std::map<int32_t, int>{{0, 2000}}));
  EXPECT_EQ(Rolls(kZombie, {kNever, 1}, 100), (std::map<int32_t, int>{{1, 2000}})) << "a weight below 1 is skipped";
  EXPECT_EQ(Rolls(kZombie, {}, 100), (std::map<int32_t, int>{{0, 2000}}));
  auto half = Rolls(kZombie, {1}, 50);
  // Half of 2000 rolls is 1000 with a standard deviation of about 22, so a margin of 100 fails by
  // chance very rarely.
  EXPECT_NEAR(half[1], 1000, 100);

  auto weighted = Rolls(kZombie, {1, 2}, 100);
  EXPECT_NEAR(weighted[2] / 2000.0, 30.0 / 130, 0.03);
  // A row listed twice counts twice in the total but once in the walk: past its one
  // entry the draw can find nothing.
  auto twice = Rolls(kZombie, {1, 1, 2}, 100);
  // The total is 100 + 100 + 30 = 230, but the walk covers only 130 of it. The other 100, about
  // 0.43 of the draws, end with nothing.
  EXPECT_NEAR(twice[0] / 2000.0, 100.0 / 230, 0.04);
  EXPECT_NEAR(twice[2] / 2000.0, 30.0 / 230, 0.03);
  // A chest weighs each row by its luck.
  auto chest = Rolls(kChest, {1, 4}, 100);
  // Row 4's weight of 20 grows by its luck of 0.5 to 30, against 100 for row 1, a share of 0.23.
  // Without luck it would be 20 / 120 = 0.17, outside the margin.
  EXPECT_NEAR(chest[4] / 2000.0, 30.0 / 130, 0.03);
}

}  // namespace
