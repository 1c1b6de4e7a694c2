#pragma once
// What the level and endless spawners share: row lookups and placing one enemy.
#include <cstdint>
#include <vector>

#include "data/tables/config.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace battle {

class LevelManager;

namespace spawn {

template <class T>
bool Has(const std::vector<T>& list, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(list.size());
}

inline bool IsEliteOrBoss(const data::Table::MonsterDefine& row) {
  return row.type == data::Table::MonsterType::Elite || row.type == data::Table::MonsterType::Boss;
}

// The constants row (a default one without tables).
const data::Table::ConstsDefine& Consts();
// The Monster row of that id, or null.
const data::Table::MonsterDefine* MonsterRow(int32_t id);
engine::Vector3 HeroAt(const LevelManager& level);
// The row's pooled object at `at` under the monster node, its unit started with
// `direction` when it has one and `initialise` holds; null when the pool cannot be made.
engine::GameObject* PlaceEnemy(LevelManager& level, const data::Table::MonsterDefine& row, engine::Vector3 at,
                               engine::Vector3 direction, bool initialise);

}  // namespace spawn
}  // namespace battle
