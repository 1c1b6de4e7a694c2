#pragma once
// A bare battle with the loadout and the pickup manager, for the tests of the
// pickups and their manager.
#include <vector>

#include "battle/entity_manager/entity_manager.h"
#include "battle/equip/equipment_manager.h"
#include "battle/pickups/drop_out_item.h"
#include "tests/battle/battle_world.h"

namespace vesk_test {

class PickupWorld : public BattleWorld {
 protected:
  void SetUp() override {
    StartBattle(101);
    loadout = level->AddComponent<battle::EquipmentManager>();
    loadout->Init();
    manager = level->AddComponent<battle::EntityManager>();
    manager->Initial();
    Settle();
  }
  const data::Table::LevelPropsDefine& Prop(int32_t id) const { return *config().GetLevelPropsByid(id); }
  // The drop of a LevelProps row one unit above `point`, by its kind.
  battle::DropOutItemEntity* Drop(int32_t id, engine::Vector3 point) {
    const auto& row = Prop(id);
    switch (row.type) {
      case data::Table::LevelPropType::Exp:
        return manager->CreateExp(row, point);
      case data::Table::LevelPropType::Gold:
        return manager->CreateGold(row, point);
      default:
        return manager->CreatOther(row, point);
    }
  }
  static engine::Vector3 At(battle::DropOutItemEntity* d) { return d->transform->position(); }
  static bool Pooled(battle::DropOutItemEntity* d) { return !d->transform->gameObject()->activeInHierarchy(); }
  void LookAt(engine::Vector3 p) { camera->transform()->SetPosition({p.x, p.y, -10}); }

  battle::EquipmentManager* loadout = nullptr;
  battle::EntityManager* manager = nullptr;
};

}  // namespace vesk_test
