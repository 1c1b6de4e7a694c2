#pragma once
// The battle controller, a child component of Global made for each battle: the
// level and its row, the battle's counters and state that its units read and change,
// the battle's named pools, the field tests around the hero, the camera follow, the
// level's end, clearing the battle's nodes and the clean-up on dispose.
#include <cstdint>
#include <string>
#include <vector>

#include "data/startup/game_flow.h"
#include "data/tables/config.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace battle {

class CameraControl;
class EntityUI;

class LevelManager : public data::LevelFlow {
 public:
  static LevelManager* instance;

  LevelManager(int32_t levelID, std::string screenName);

  // The hero's view.
  engine::Ref<EntityUI> player;
  engine::Ref<engine::Transform> MonsterNode, PropNode, EffectNode, AmmoNode;
  engine::Ref<CameraControl> _cameraControl;
  int32_t levelID;
  std::string screenName;
  // The level's row; none in endless mode, where the id has no row.
  const data::Table::LevelDefine* levelDefine = nullptr;
  // The endless row; none in level mode.
  const data::Table::endlessPatternDefine* endlessPatternDefine = nullptr;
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
  // Boss stages begun.
  int32_t bossStage = 0;
  // Endless mode's weather queue: entry 1 is the current weather, entry 0 the one before.
  std::vector<int32_t> weatherList;
  // The battle has ended.
  bool isCom = false;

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
  // Victory of a table level and defeat: the battle ends and game time pauses.
  void Complete();
  void Fail();

  void ClearLevel() override;
  bool HasLevelRow() const override { return levelDefine != nullptr; }
  void OnDispose() override;

 private:
  std::vector<std::string> pools_;
};

}  // namespace battle
