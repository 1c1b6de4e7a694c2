#pragma once
// The battle's pickup manager: spawns the drops that dying enemies roll. A child
// component of the battle's LevelManager.
#include "battle/pickups/drop_out_item.h"
#include "data/tables/battle_rows.h"
#include "engine/core/math.h"
#include "framework/core/component.h"

namespace battle {

class EntityManager : public framework::WorkBehaviour {
 public:
  // The running battle's manager, from Initial.
  static EntityManager* instance;

  void Initial();
  void OnDispose() override;

  // The new drop's logic at `point`, or null.
  DropOutItemEntity* CreateExp(const data::Table::LevelPropsDefine& row, engine::Vector3 point);
  DropOutItemEntity* CreateGold(const data::Table::LevelPropsDefine& row, engine::Vector3 point);
  DropOutItemEntity* CreatOther(const data::Table::LevelPropsDefine& row, engine::Vector3 point);
};

}  // namespace battle
