#pragma once
// The battle controller, a child component of Global made for each battle. Its set-up
// builds the battle (root nodes, the level's row, the loadout and pickup managers, the
// hero with the camera follow and the ground, the HUD and its stick, the day/night
// stage); each frame it advances the level clock and spawns the timed waves, bosses,
// special formations and destructible chests of a level, or runs the endless clock
// with its growing enemies and weather; it moves the reward balls behind the hero;
// it ends the battle in victory or
// defeat, sends every pooled object back at the end, keeps the battle's named pools
// and cleans up when disposed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/startup/game_flow.h"
#include "data/tables/config.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace framework {
class UIBehaviour;
}

namespace battle {

class CameraControl;
class EntityUI;

// The shared state of one special formation while its copies are made.
struct SpecialFormation {
  engine::Vector3 center{0, 0, 0};
  float speed = 0;
  float moveTime = 0;
  engine::Vector3 playerPos{0, 0, 0};
  engine::Vector3 movingDirection{0, 0, 0};
  int32_t i = 0;
};

class LevelManager : public data::LevelFlow {
 public:
  static LevelManager* instance;
  // Copies of a formation made per frame at most, and the seconds they are made in.
  static constexpr int32_t kCopiesPerFrame = 5;
  static constexpr float kFormationTime = 3;
  // Chests are checked every half second, the first after 1 s.
  static constexpr float kChestPeriod = 0.5f;

  LevelManager(int32_t levelID, std::string screenName);

  // The hero's view.
  engine::Ref<EntityUI> player;
  // The HUD's view (null without the screens).
  engine::Ref<framework::UIBehaviour> fightPanel;
  engine::Ref<engine::Transform> MonsterNode, PropNode, EffectNode;
  engine::Ref<CameraControl> _cameraControl;
  int32_t levelID;
  std::string screenName;
  // The level's row; none in endless mode, where the id has no row.
  const data::Table::LevelDefine* levelDefine = nullptr;
  // The endless row; none in level mode.
  const data::Table::endlessPatternDefine* endlessPatternDefine = nullptr;
  // Enemies spawned (chests not counted).
  int32_t totalZombie = 0;
  // Enemies alive (elites and bosses included, chests not).
  int32_t currentZombie = 0;
  // Elites and bosses alive.
  int32_t currentBossZombie = 0;
  int32_t deathEnmeyNumber = 0, deathEliteEnmeyNumber = 0, deathBossEnmeyNumber = 0;
  // Chests standing.
  int32_t destructiblesNum = 0;
  // Battle seconds elapsed.
  float passTime = 0;
  // Seconds since the last wave spawn.
  float interval = 0;
  int32_t spawnStage = 0;
  // Boss stages begun.
  int32_t bossStage = 0;
  float destructiblesCd = 1;
  // Special formations begun.
  int32_t specialStage = 0;
  // The battle has ended.
  bool isCom = false;
  int32_t endlessMonstersID = 0;
  int32_t endlessCount = -1;
  float nextBossStageTime = 0, nextSpecialStageTime = 0, dayTime = 0;
  // Endless mode's weather queue: entry 1 is the current weather, entry 0 the one before.
  std::vector<int32_t> weatherList;
  // The pools this manager made.
  std::vector<std::string> poolList;
  // A reward ball of the chain behind the hero: its pooled object and whether it runs.
  struct BonusBallLink {
    engine::Ref<engine::GameObject> ball;
    int32_t state = 0;
  };
  // The reward balls in chain order: ball 0 follows the hero, ball j ball j − 1.
  std::vector<BonusBallLink> bonusBallList;
  // The reward level the chain shows.
  int32_t oldLevel = 0;

  // Gold collected in this battle; setting it shows it on the HUD.
  int32_t goldNum() const { return _goldNum; }
  void SetGoldNum(int32_t value);

  // The set-up, before the first frame.
  void Start();
  // The per-frame update.
  void Update();
  // The steps of the set-up that a bare battle (tests of its units) also needs.
  void CreateNodes();
  void ReadRows();

  // One enemy of a Monster row off screen around the hero, chasing it.
  void SpawnMonster(int32_t id);
  // The chest of the level's row off screen around the hero.
  void SpawnDestructibles();
  // The special formation of that index of the level's row, made over 3 s.
  void SpawnSpecial(int32_t index);
  // One frame's copies of a formation (at most 5).
  void CreatSpecial(const data::Table::MonsterDefine& row, SpecialFormation& formation, int32_t count,
                    float keepTime, int32_t kind);

  // Endless mode: one enemy of that Monster row with a copy scaled by the elapsed
  // growth steps (ordinary) or by the bosses so far (elites and bosses).
  void SpawnMonsterByEndless(int32_t id);
  // Endless mode: the formation of cycle entry specialStage mod (number of
  // formation times), its one scaled copy shared by every enemy of it.
  void SpawnSpecialByEndless(int32_t specialStage);
  // The reward level of the battle so far (the balls' and the results' rule).
  int32_t RewardLevel() const;
  // The balls follow the hero, each resting near the one ahead and running when it
  // falls behind, never faster than the hero.
  void UpBonusBallPos();

  // Makes the named pool once, from the asset of that name, owned by the battle.
  void CheckPool(const std::string& poolName);
  // Whether the point lies within the border (left, right, up, down) around the hero.
  bool IsInRegion(engine::Vector3 position, engine::Vector4 border) const;
  // A random point of the border box (left, right, up, down) around the centre that
  // lies off screen; after 100 draws on screen, the last one.
  static engine::Vector3 RandomVector(engine::Vector3 centre, const std::vector<float>& border);
  // Moves the battle's reward balls on after a kill at `position`.
  void BonusBall(engine::Vector3 position);
  // The battle camera follows `target` from now on.
  void InitialPositionConstraint(engine::Transform* target);
  // Victory of a table level and defeat; the first of them ends the battle, later
  // calls do nothing.
  void Complete();
  void Fail();

  void ClearLevel() override;
  bool HasLevelRow() const override { return levelDefine != nullptr; }
  void OnDispose() override;

 private:
  // The level mode's clock, waves, bosses, formations and chests (one frame).
  void LevelUpdate(float dt);
  // Endless mode's clock, waves, bosses, formations and weather (one frame).
  void EndlessUpdate(float dt);
  // Endless mode's first weathers, shown on the HUD and by the day/night stage.
  void SetUpWeather();
  // Draws weathers until the queue holds six, never the same twice in a row.
  void RefillWeather();
  // Seconds the weather lasts; 0 for one the row does not know.
  float WeatherLength(int32_t weather) const;
  // A formation of `count` copies of the row made over 3 s, shared by both modes.
  void StartFormation(std::shared_ptr<const data::Table::MonsterDefine> row, int32_t count, float keepTime,
                      int32_t kind);
  // The copy goes back to its pool after the keep time unless it is gone already.
  void KeepFor(engine::GameObject* copy, float keepTime, bool boss);
  // The end shared by victory and defeat.
  void End(bool isWin);
  int32_t _goldNum = 0;
};

}  // namespace battle
