#pragma once
// The battle controller, a child component of Global made for each battle. Until
// the battle itself is built here it is the least start-up needs: the level and
// its row, the battle's named pools, clearing the battle's nodes and the clean-up
// on dispose.
#include <cstdint>
#include <string>
#include <vector>

#include "data/startup/game_flow.h"
#include "data/tables/config.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace battle {

class LevelManager : public data::LevelFlow {
 public:
  static LevelManager* instance;

  LevelManager(int32_t levelID, std::string screenName);

  int32_t levelID;
  std::string screenName;
  // The level's row; none in endless mode, where the id has no row.
  const data::Table::LevelDefine* levelDefine = nullptr;
  // The endless row; none in level mode.
  const data::Table::endlessPatternDefine* endlessPatternDefine = nullptr;
  engine::Ref<engine::Transform> MonsterNode, PropNode, EffectNode, AmmoNode;

  // Makes the named pool once, from the asset of that name, owned by the battle.
  void CheckPool(const std::string& poolName);
  void ClearLevel() override;
  bool HasLevelRow() const override { return levelDefine != nullptr; }
  void OnDispose() override;

 private:
  std::vector<std::string> pools_;
};

}  // namespace battle
