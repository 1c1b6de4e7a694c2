#pragma once
// The flight of a collected pickup, shared by the seven kinds that fly to the hero:
// it backs away from the picker for the record's moveTime on a scaled-time timer,
// then homes on it with growing speed and takes effect when it arrives.
#include <any>
#include <cstdint>
#include <memory>

#include "battle/pickups/drop_item_data.h"
#include "battle/pickups/drop_out_item.h"

namespace battle {

class RoleEntity;

class MovingDropItemEntity : public DropOutItemEntity {
 public:
  static constexpr float kArrival = 0.5f;

  // The pickup's record (an ExpItemData for orbs), shared with the pickup manager.
  std::shared_ptr<OtherItemData> record;
  float moveTime = 0;
  // Homing now.
  bool isAbsorb = false;
  float currSpeed = 0;
  engine::Ref<Entity> target;

  void Initial(std::any data, DropOutItem* view) override;
  void GetDropItem(Entity* picker) override;
  void OnPooled() override;
  void OnDispose() override;

  // One frame of homing while isAbsorb (the kind's per-frame step).
  void Update();

 protected:
  // The record a kind takes from the view's data; null when the data is another kind's.
  virtual std::shared_ptr<OtherItemData> RecordOf(const std::any& data) const;
  // Takes the pickup off the manager's lists.
  virtual void Remove();
  // What the pickup does to the hero on arrival.
  virtual void Effect(RoleEntity* /*hero*/) {}

 private:
  void StopMoving();
  int64_t retreatTimer_ = 0;
};

}  // namespace battle
