/*
 * Runs whole battles frame by frame and checks what the level manager does from set-up to
 * disposal: spawning by the level row, the counters, the end of a battle and the clearing of its
 * nodes and pools. Play fills the screen hooks and starts the battle; Use then swaps in a test's
 * own row and sets the clock to zero, so it has to come after Play. Tests next set a timer or the
 * clock, step some frames and read the level's counters, the children of its nodes or what the
 * hooks recorded. The hooks, object pools and manager instances are static state shared with the
 * code under test.
 */
#include "battle/level/level_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/camera/camera_control.h"
#include "battle/entity_manager/entity_manager.h"
#include "battle/equip/equipment_manager.h"
#include "battle/ground/ground.h"
#include "battle/input/joystick.h"
#include "battle/level/battle_tools.h"
#include "battle/level/lobby_manager.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_simulator.h"
#include "engine/ui/rect_transform.h"
#include "framework/pool/object_pool.h"
#include "tests/battle/battle_world.h"

namespace {

using battle::EnemyEntity;
using battle::HitDeta;
using battle::LevelManager;
using data::Table::LevelDefine;
using engine::GameObject;
using engine::Vector3;
using framework::ObjectPool;

// The HUD as the battle sees it: a view under which the stick would sit.
class HudView : public framework::UIBehaviour {};
VESK_REGISTER_TYPE(HudView, framework::UIBehaviour);

// A battle set up as the game does, whose level row the test may replace by its own.
class LevelTest : public vesk_test::BattleWorld {
 protected:
  // The hooks go in before PlayBattle because the set-up itself calls some of them: with a level
  // row it hides the weather strip, which leaves one false in weather. A test that needs a HUD
  // sets OpenFightPanel before calling this.
  void Play(int32_t levelID = 101) {
    using battle::BattleScreens;
    BattleScreens::OpenSettlement = [this](bool win) { results.push_back(win); };
    BattleScreens::StopBGM = [this] { ++bgmStops; };
    BattleScreens::SetWeater = [this](bool shown) { weather.push_back(shown); };
    PlayBattle(levelID);
    Step();
    ASSERT_NE(level->player, nullptr) << "set up before the first frame";
  }
  // The level row of the test, with no waves, bosses, formations or chests unless
  // the test gives them.
  void Use(const LevelDefine& row) {
    // The level only points at its row, so the copy is kept in the fixture, where it outlives the
    // test's local.
    row_ = row;
    level->levelDefine = &row_;
    level->passTime = 0;
  }
  // Starts from the real row 101 so that the fields not named here keep usable values. The cap of
  // 0 holds back the waves, the single stage at 0 leaves no stage to step to, and 600 s keeps the
  // clock's maximum out of the way.
  static LevelDefine Quiet() {
    LevelDefine row = *config().GetLevelByid(101);
    row.maxTime = 600;
    row.normalStageTime = {0};
    row.monsters = {1001};
    row.interval = {1e6f};
    row.maxNumber = {0};
    row.bossStageTime.clear();
    row.boss.clear();
    row.boxProbability = 0;
    row.specialTime.clear();
    return row;
  }
  battle::RoleEntity* Hero() const { return dynamic_cast<battle::RoleEntity*>(level->player->GetEntity()); }
  // Inactive objects are not filtered out here, so the caller should use it while the enemies it
  // made are still alive.
  std::vector<EnemyEntity*> Enemies() const {
    std::vector<EnemyEntity*> out;
    for (int i = 0; i < level->MonsterNode->childCount(); ++i) {
      auto* view = level->MonsterNode->GetChild(i)->gameObject()->GetComponentInChildren<battle::EntityUI>();
      if (auto* e = view ? dynamic_cast<EnemyEntity*>(view->GetEntity()) : nullptr) out.push_back(e);
    }
    return out;
  }
  // Formation copies are named by their index, "0", "1" and so on. Gives null when there is no
  // such child or its entity is no enemy.
  EnemyEntity* Copy(const std::string& name) const {
    engine::Transform* t = level->MonsterNode->Find(name);
    auto* view = t ? t->gameObject()->GetComponentInChildren<battle::EntityUI>() : nullptr;
    return view ? dynamic_cast<EnemyEntity*>(view->GetEntity()) : nullptr;
  }

  LevelDefine row_;
  std::vector<bool> results;
  std::vector<bool> weather;
  int bgmStops = 0;
};

TEST_F(LevelTest, SetUpBuildsTheNodesTheManagersTheHeroTheGroundAndTheHud) {
  std::vector<std::vector<float>> hud;
  battle::BattleScreens::OpenFightPanel = [this]() -> framework::UIBehaviour* {
    return GameObject::Create("战斗界面")->AddComponent<HudView>();
  };
  battle::BattleScreens::SetFightPanelData = [&](int32_t lv, int32_t num, float exp, float maxExp) {
    hud.push_back({static_cast<float>(lv), static_cast<float>(num), exp, maxExp});
  };
  Play(101);
  for (const char* n : {"Monster", "Props", "Effects"}) EXPECT_NE(GameObject::Find(n), nullptr) << n;
  ASSERT_NE(Hero(), nullptr);
  EXPECT_EQ(Hero()->transform->position(), Vector3(0, 0, 0));
  EXPECT_NE(battle::EntityManager::instance, nullptr);
  EXPECT_NE(battle::EquipmentManager::instance, nullptr);
  EXPECT_EQ(battle::EntityManager::instance->maxExNumber, config().GetConsts().MaxExpNum);
  ASSERT_NE(level->_cameraControl, nullptr);
  EXPECT_EQ(level->_cameraControl->_target.Get(), level->player->transform());
  // Asserted first because the at() below throws when the pool is missing.
  ASSERT_TRUE(ObjectPool::AlreadyOwnedPool("Ground"));
  auto* ground = ObjectPool::defaultObj.at("Ground").busyObjects.begin()->second->obj->GetComponent<battle::GroundRef>();
  EXPECT_EQ(ground->logic->player.Get(), level->player->transform());
  ASSERT_NE(level->fightPanel, nullptr);
  ASSERT_EQ(hud.size(), 1u);
  EXPECT_EQ(hud[0], (std::vector<float>{1, 0, 0, static_cast<float>(Hero()->GetMaxExp())}));
  EXPECT_EQ(weather, std::vector<bool>{false});
  EXPECT_FALSE(level->isCom);
  // Weapon classes come with their families; every other part of the set-up is there.
  for (const auto& line : log_.lines()) {
    // rfind with position 0 matches only at the start of the text, so just the messages beginning
    // with these words may be errors.
    if (line.message.rfind("no weapon class", 0) != 0) {
      EXPECT_NE(line.type, engine::LogType::Error) << line.message;
    }
  }
}

// The HUD's stick, handed to the hero by the set-up, walks it in each mode of the
// stick, by a finger or the mouse and by the arrow keys.
TEST_F(LevelTest, TheHudsStickWalksTheHeroInEachModeByTouchAndByKeys) {
  using battle::Joystick;
  engine::EventSystem::current();
  Joystick* stick = nullptr;
  // Puts the stick under the canvas that is returned as the HUD. The set-up has to find it there
  // and pass it to the hero, which the check of _joystick confirms.
  battle::BattleScreens::OpenFightPanel = [&]() -> framework::UIBehaviour* {
    GameObject* canvas = GameObject::Create("战斗界面");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* original = framework::AssetsManager::GetAsset<engine::Template>(level, "Joystick");
    stick = framework::ObjectManagement::Instantiate<Joystick>(original, canvas->transform());
    return canvas->AddComponent<HudView>();
  };
  Play(101);
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(Hero()->_joystick.Get(), stick);
  EXPECT_EQ(stick->mode, Joystick::Mode::ClickFllow) << "the preference's default";
  engine::Transform* hero = Hero()->transform.Get();
  const engine::Vector2 centre{540, 420};
  struct Case {
    Joystick::Mode mode;
    engine::Vector2 from;
  };
  // Always and Click are pressed at the centre point, while ClickFllow is pressed well away from
  // it, at (300, 900).
  for (const Case& c : {Case{Joystick::Mode::Always, centre}, Case{Joystick::Mode::ClickFllow, {300, 900}},
                        Case{Joystick::Mode::Click, centre}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    stick->mode = c.mode;
    // Read again for each mode, as the hero goes on from where the last drag left it.
    float x = hero->position().x;
    engine::PointerSimulator::Drag(c.from, c.from + engine::Vector2(300, 0), 30);
    Step(31);
    EXPECT_GT(hero->position().x, x + 0.5f) << "walked right with the finger";
    // One more frame after the drag, so the stick is seen at rest before the next mode begins.
    Step();
    EXPECT_EQ(stick->GetJoystickStatus(), Joystick::JoystickStatus::Unused);
  }
  float y = hero->position().y;
  engine::Input::FeedKey(engine::KeyCode::UpArrow, true);
  Step(30);
  // A fed key stays down until it is fed as released.
  engine::Input::FeedKey(engine::KeyCode::UpArrow, false);
  Step();
  EXPECT_GT(hero->position().y, y + 0.5f) << "walked up with the key";
}

TEST_F(LevelTest, AnEndlessIdReadsTheEndlessRow) {
  Play(987654);
  EXPECT_EQ(level->levelDefine, nullptr);
  // Compares addresses: the level uses the table's own row, not a copy.
  EXPECT_EQ(level->endlessPatternDefine, config().GetendlessPatternByid(1));
  EXPECT_FALSE(level->HasLevelRow());
  EXPECT_TRUE(weather.empty());
}

TEST_F(LevelTest, TheClockStopsAtTheMaximumAndTheBattleGoesOn) {
  Play();
  LevelDefine row = Quiet();
  row.maxTime = 2;
  Use(row);
  // One frame of 1/60 s would take the clock to about 2.007, so it is held at 2 and stays there
  // for the other nine frames. Reaching the maximum is no victory by itself.
  level->passTime = 1.99f;
  Step(10);
  EXPECT_FLOAT_EQ(level->passTime, 2);
  EXPECT_FALSE(level->isCom);
}

TEST_F(LevelTest, BossesAndStageStepsComeOnePerFrameAndAStageNeedsALaterTime) {
  Play();
  LevelDefine row = Quiet();
  row.bossStageTime = {1, 1.5f};
  row.boss = {2001, 3001};
  row.normalStageTime = {0, 1, 1.2f, 5};
  row.monsters = {1001, 1001, 1001, 1001};
  row.interval = {1e6f, 1e6f, 1e6f, 1e6f};
  row.maxNumber = {0, 0, 0, 0};
  row.maxTime = 5;
  Use(row);
  // At 1.6 both boss times (1 and 1.5) and the stages at 1 and 1.2 are already past. Each frame
  // still takes one of each, so catching up needs two frames.
  level->passTime = 1.6f;
  Step();
  EXPECT_EQ(level->bossStage, 1);
  EXPECT_EQ(level->spawnStage, 1);
  EXPECT_EQ(level->currentBossZombie, 1);
  Step();
  EXPECT_EQ(level->bossStage, 2);
  EXPECT_EQ(level->spawnStage, 2);
  EXPECT_EQ(level->currentBossZombie, 2);
  // Bosses count in the total and come in spite of the wave cap of 0.
  EXPECT_EQ(level->totalZombie, 2);
  // The clock holds at 5, which is not later than the last stage's start.
  level->passTime = 5;
  Step(3);
  EXPECT_EQ(level->spawnStage, 2);
}

TEST_F(LevelTest, AtTheWaveCapNothingSpawnsAndTheFrameAfterADeathSpawnsAtOnce) {
  Play();
  LevelDefine row = Quiet();
  row.interval = {0.5f};
  row.maxNumber = {3};
  Use(row);
  // Far above the gap of 0.5 s, so the first frame spawns at once. Three frames are only 0.05 s,
  // too short for a second enemy.
  level->interval = 10;
  Step(3);
  EXPECT_EQ(level->totalZombie, 1) << "then every 0.5 s";
  // 2 s would allow four more, but the cap of 3 lets in two.
  Run(2);
  EXPECT_EQ(level->currentZombie, 3);
  EXPECT_EQ(level->totalZombie, 3);
  std::vector<EnemyEntity*> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 3u);
  // Off screen an enemy takes no weapon; the test strikes it directly.
  enemies[0]->Hit(HitDeta{1e6f});
  // The counter drops inside the hit itself, before another frame has run.
  EXPECT_EQ(level->currentZombie, 2);
  // The wait went on while the cap held the wave back, so the free place is filled without a new
  // 0.5 s.
  Step();
  EXPECT_EQ(level->totalZombie, 4);
  EXPECT_EQ(level->currentZombie, 3);
}

TEST_F(LevelTest, ChestsAreCheckedAfterOneSecondThenEveryHalfSecondUpToTheirCap) {
  Play();
  LevelDefine row = Quiet();
  row.boxProbability = 0.5f;
  row.boxJudge = 2;
  row.boxMax = 3;
  Use(row);
  level->destructiblesCd = 1;
  // Luck 2 makes every roll succeed.
  battle::EquipmentManager::instance->allBouns.luckyincrease = 1;
  Run(0.95);
  EXPECT_EQ(level->destructiblesNum, 0);
  Run(0.1);
  // The check at 1 s rolls boxJudge = 2 times and makes two chests. The one at 1.5 s could make
  // two more, but boxMax = 3 leaves room for one.
  EXPECT_EQ(level->destructiblesNum, 2);
  Run(0.5);
  EXPECT_EQ(level->destructiblesNum, 3) << "the cap";
  Run(1);
  EXPECT_EQ(level->destructiblesNum, 3);
  EXPECT_EQ(level->totalZombie, 0) << "chests are no enemies";
}

TEST_F(LevelTest, ARingOfTwelveTakesThreeFramesAndItsCopiesArriveTogether) {
  Play();
  LevelDefine row = Quiet();
  // Due at time 0, so the ring starts without waiting.
  row.specialTime = {0};
  row.specialKind = {101};
  row.specialMonsters = {1002};
  row.specialNumber = {12};
  row.specialKeeptime = {2};
  Use(row);
  std::vector<int32_t> made;
  for (int f = 0; f < 5; ++f) {
    int32_t before = level->totalZombie;
    Step();
    made.push_back(level->totalZombie - before);
  }
  // Drops frames that made nothing, so the check does not depend on the frame in which the ring
  // begins. At most five copies come per frame: 12 = 5 + 5 + 2.
  made.erase(std::remove(made.begin(), made.end(), 0), made.end());
  EXPECT_EQ(made, (std::vector<int32_t>{5, 5, 2}));
  EXPECT_EQ(level->specialStage, 1);

  const auto& bat = *config().GetMonsterByid(1002);
  EnemyEntity* first = Copy("0");
  ASSERT_NE(first, nullptr);
  Vector3 hero = Hero()->transform->position();
  EXPECT_GT(first->transform->position().x - hero.x, 5) << "to the right";
  EXPECT_NEAR(first->transform->position().y, hero.y, 0.05f);
  EXPECT_NEAR(first->movingDirection.z, bat.speed, 1e-3f) << "the row's speed";
  float eta = -1;
  for (int i = 0; i < 12; ++i) {
    EnemyEntity* copy = Copy(std::to_string(i));
    ASSERT_NE(copy, nullptr) << i;
    // For a ring copy, x and y of movingDirection are the point it flies to and z is its speed, so
    // distance over speed is its time of arrival. Copy 0 moves at the row's speed and sets the
    // time that the others must match.
    Vector3 d = Vector3(engine::Vector2(copy->movingDirection), 0) - copy->transform->position();
    float t = glm::length(engine::Vector2(d)) / copy->movingDirection.z;
    if (eta < 0) eta = t;
    EXPECT_NEAR(t, eta, 0.05f) << "copy " << i << " arrives with the others";
  }

  // Copy 3 dies early and its object serves another enemy: the formation's return
  // leaves that one alone. The others are taken back alive and leave the counters.
  EnemyEntity* early = Copy("3");
  engine::GameObject* reused = early->transform->gameObject();
  early->Hit(HitDeta{1e6f});
  // The object just freed by copy 3 is the one the pool gives out next, which makes it belong to
  // an enemy outside the formation.
  level->SpawnMonster(1002);
  ASSERT_TRUE(reused->activeInHierarchy()) << "the pool hands the same object out again";
  int32_t alive = level->currentZombie;
  // Twelve copies, less the one killed, plus the new enemy.
  EXPECT_EQ(alive, 12);
  // Just past specialKeeptime = 2, when the formation is taken back. The eleven copies left go and
  // the reused object stays, so one enemy remains.
  Run(2.1);
  EXPECT_TRUE(reused->activeInHierarchy());
  EXPECT_EQ(level->currentZombie, 1);
  EXPECT_EQ(level->deathEnmeyNumber, 1) << "taken back, not killed";
}

TEST_F(LevelTest, LinesAndClustersFromASideStartAtTheBorderLessTen) {
  Play();
  const auto& bat = *config().GetMonsterByid(1002);
  const std::vector<float>& b = config().GetConsts().Border;
  // Border holds the distances to the left, right, top and bottom. A left border of 40, for
  // example, would give a start at x = −30.
  std::vector<Vector3> sides = {{10 - b[0], 0, 0}, {b[1] - 10, 0, 0}, {0, b[2] - 10, 0}, {0, 10 - b[3], 0}};
  auto onASide = [&](Vector3 c) {
    return std::any_of(sides.begin(), sides.end(), [&](Vector3 s) { return glm::distance(s, c) < 1e-4f; });
  };
  for (int kind : {202, 302}) {
    // The side is drawn at random, so several draws are made and each has to land on one of the
    // four.
    for (int draw = 0; draw < 6; ++draw) {
      battle::SpecialFormation f;
      f.speed = bat.speed;
      level->CreatSpecial(bat, f, 1, 30, kind);
      EXPECT_TRUE(onASide(f.center)) << kind;
      EnemyEntity* copy = Copy("0");
      ASSERT_NE(copy, nullptr);
      // A single copy may still sit a little off the centre: up to 1 / MonsterDensity in a line
      // and 0.125 in a cluster.
      float spread = kind == 202 ? 1.0f / static_cast<float>(config().GetConsts().MonsterDensity) : 0.125f;
      EXPECT_LE(glm::distance(engine::Vector2(copy->transform->position()), engine::Vector2(f.center)), spread + 1e-4f);
      // A line's movingDirection is a velocity from its side towards the origin, unlike the target
      // point used by a ring. A cluster starts with none.
      Vector3 expected = kind == 202 ? engine::Vector3Normalized(-f.center) * bat.speed : Vector3(0, 0, 0);
      EXPECT_NEAR(glm::distance(copy->movingDirection, expected), 0, 1e-4f) << kind;
      // Copy finds by name, so the old copy is renamed; otherwise the next draw would find it
      // again instead of the new one.
      copy->transform->gameObject()->SetName("done");
    }
  }
}

TEST_F(LevelTest, VictoryUnlocksAndPassesOnceAndADefeatAfterItIsIgnored) {
  Play(101);
  int32_t lastChapter = data::RoleHandle::GetLastChapter();
  // Makes sure that the chapter 2 seen after the victory was set by the victory.
  ASSERT_NE(lastChapter, 2);
  level->Complete();
  EXPECT_TRUE(data::RoleHandle::CheckLevelLock(102));
  EXPECT_TRUE(data::RoleHandle::CheckLevelLock(201));
  EXPECT_TRUE(data::RoleHandle::CheckLevelPass(101));
  EXPECT_EQ(data::RoleHandle::GetLastChapter(), 2) << "201 opens chapter 2";
  EXPECT_EQ(data::RoleHandle::GetLastUnlockChapter(), 2);
  EXPECT_TRUE(level->isCom);
  EXPECT_TRUE(framework::Time::paused);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(std::count(sdk_.events.begin(), sdk_.events.end(), "Level Level_101=关卡胜利"), 1);

  // The first result stands: neither call may open the results again or send a second event.
  level->Fail();
  level->Complete();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(std::count(sdk_.events.begin(), sdk_.events.end(), "Level Level_101=关卡胜利"), 1);
  float clock = level->passTime;
  // The victory paused the game. Without lifting the pause, a clock that stands still would say
  // nothing about the ended battle.
  framework::Time::Continue();
  Step(5);
  EXPECT_FLOAT_EQ(level->passTime, clock) << "no update once the battle ended";
}

TEST_F(LevelTest, AVictoryKeepsTheLastChapterWhenTheUnlockedLevelIsInIt) {
  Play(0);
  // Set after Play, so that a change of chapter by the victory alone would show.
  data::RoleHandle::SetLastChapter(1);
  level->Complete();
  EXPECT_TRUE(data::RoleHandle::CheckLevelPass(0));
  EXPECT_EQ(data::RoleHandle::GetLastChapter(), 1);
}

TEST_F(LevelTest, DefeatOpensTheResultsWithoutAnEventAndAVictoryAfterItIsIgnored) {
  battle::BattleScreens::OpenFightPanel = [this]() -> framework::UIBehaviour* {
    return GameObject::Create("战斗界面")->AddComponent<HudView>();
  };
  Play(101);
  // Taken before the defeat, which disposes the HUD; the kept reference is what allows isDisposed
  // to be read afterwards.
  engine::Ref<framework::UIBehaviour> hud = level->fightPanel;
  level->Fail();
  level->Complete();
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(sdk_.events.empty());
  EXPECT_FALSE(data::RoleHandle::CheckLevelPass(101));
  EXPECT_TRUE(hud->isDisposed) << "the HUD goes";
  EXPECT_TRUE(framework::Time::paused);
}

TEST_F(LevelTest, ClearLevelEmptiesEveryNodeAndDisposalRemovesOnlyItsOwnPools) {
  Play();
  auto* lobby = global->AddComponent<battle::LobbyManager>();
  // This pool is made through the lobby and not the level, so it has to outlive the level's
  // disposal.
  lobby->CheckPool("SampleBullet");
  level->SpawnMonster(1001);
  level->SpawnMonster(2001);
  level->SpawnDestructibles();
  battle::EntityManager::instance->CreateGold(*config().GetLevelPropsByid(4), {1, 1, 0});
  battle::ShowEffect("PickUp", {0, 0, 0}, level->EffectNode.Get(), 5);
  // A plain object that comes from no pool: clearing has to empty the node of these too.
  GameObject::Create("Stray", level->EffectNode.Get());
  level->ClearLevel();
  Step();
  for (auto* node : {level->MonsterNode.Get(), level->PropNode.Get(), level->EffectNode.Get()}) {
    EXPECT_EQ(node->childCount(), 0) << node->gameObject()->name();
  }
  // Copied before the component is removed, since the list belongs to the level and goes with it.
  std::vector<std::string> made = level->poolList;
  engine::Ref<GameObject> hero = level->player->gameObject();
  global->RemoveComponent(level);
  Step();
  for (const std::string& name : made) EXPECT_FALSE(ObjectPool::AlreadyOwnedPool(name)) << name;
  EXPECT_TRUE(ObjectPool::AlreadyOwnedPool("SampleBullet"));
  // An engine reference compares equal to null once its object is destroyed, so this shows that
  // the hero went with the level.
  EXPECT_EQ(hero, nullptr);
  for (const char* n : {"Monster", "Props", "Effects"}) EXPECT_EQ(GameObject::Find(n), nullptr) << n;
  EXPECT_EQ(bgmStops, 1);
  EXPECT_EQ(LevelManager::instance, nullptr);
}

}  // namespace
