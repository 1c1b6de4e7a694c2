#pragma once
// The battle's pickup manager, a child component of the battle's LevelManager: it
// makes the drops of dying enemies, keeps the live experience and gold drops,
// merges new experience into one merged orb once too many orbs lie on the field,
// keeps the experience and gold drops that lie off screen as bare records (made live
// again when their place comes into view), and sends every such drop to the hero
// when an absorber is taken.
#include <memory>
#include <string>
#include <vector>

#include "battle/pickups/drop_item_data.h"
#include "battle/pickups/drop_out_item.h"
#include "data/tables/battle_rows.h"
#include "engine/core/math.h"
#include "framework/core/component.h"

namespace battle {

class EntityManager : public framework::WorkBehaviour {
 public:
  // The running battle's manager, from Initial.
  static EntityManager* instance;
  static constexpr const char* kMergedOrb = "Exp_ex";

  // Live drops in spawn order, and the records of the drops lying off screen.
  std::vector<engine::Ref<DropOutItemEntity>> _experiencePoint;
  std::vector<std::shared_ptr<ExpItemData>> _oldExperiencePoint;
  // The most live orbs before new experience goes into the merged orb.
  int32_t maxExNumber = 10;
  std::vector<engine::Ref<DropOutItemEntity>> _goldDrop;
  std::vector<std::shared_ptr<OtherItemData>> _oldGoldDrop;
  // Every other kind (never kept as a record).
  std::vector<engine::Ref<DropOutItemEntity>> _otherDrop;

  void Initial();
  void OnDispose() override;

  // The new drop's logic one unit above `point`, or null (merged, or no pickup view).
  DropOutItemEntity* CreateExp(const data::Table::LevelPropsDefine& row, engine::Vector3 point);
  DropOutItemEntity* CreateGold(const data::Table::LevelPropsDefine& row, engine::Vector3 point);
  DropOutItemEntity* CreatOther(const data::Table::LevelPropsDefine& row, engine::Vector3 point);
  // A live drop again from an off-screen record, where the record lies.
  DropOutItemEntity* CreateExp(const std::shared_ptr<ExpItemData>& record);
  DropOutItemEntity* CreateGold(const std::shared_ptr<OtherItemData>& record);
  // The first live merged orb, or null.
  DropOutItemEntity* GetSpecialEx() const;
  void RemoveEX(DropOutItemEntity* drop);
  void RemoveOther(DropOutItemEntity* drop);
  // Every orb (or coin) flies to the hero: the live ones now, the records once they
  // come into view.
  void AbsorbExp();
  void AbsorbGold();
  void Update();

 private:
  // Pops the pool's object at `point` under the props node and starts its pickup.
  DropOutItemEntity* Spawn(const std::string& pool, const std::string& className, std::any record,
                           engine::Vector3 point);
  void Hop(DropOutItemEntity* drop, engine::Vector3 point);
};

}  // namespace battle
