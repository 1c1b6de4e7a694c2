#pragma once
// The seven pickups that fly to the hero, each with its effect on arrival: the
// experience orb, gold, the blood bag, the time freeze, the experience and gold
// absorbers and the power-up.
#include <any>
#include <memory>

#include "battle/pickups/moving_drop_item.h"

namespace battle {

class ExpItemEntity : public MovingDropItemEntity {
 public:
  // The orb's record (also in `record`).
  std::shared_ptr<ExpItemData> expData;

  void Initial(std::any data, DropOutItem* view) override;
  // A 32-bit integer adds that much experience to the orb.
  void UpdateDropItem(std::any value) override;

 protected:
  std::shared_ptr<OtherItemData> RecordOf(const std::any& data) const override;
  void Remove() override;
  void Effect(RoleEntity* hero) override;
};

class GoldItemEntity : public MovingDropItemEntity {
 protected:
  void Effect(RoleEntity* hero) override;
};

class BloodBagItemEntity : public MovingDropItemEntity {
 protected:
  void Effect(RoleEntity* hero) override;
};

class TimeGreezeItemEntity : public MovingDropItemEntity {
 public:
  static constexpr float kRadius = 99999;

 protected:
  void Effect(RoleEntity* hero) override;
};

class ExperienceAbsorberItemEntity : public MovingDropItemEntity {
 protected:
  void Effect(RoleEntity* hero) override;
};

class GoldCoinAbsorberItemEntity : public MovingDropItemEntity {
 protected:
  void Effect(RoleEntity* hero) override;
};

class PowerItemEntity : public MovingDropItemEntity {
 protected:
  void Effect(RoleEntity* hero) override;
};

}  // namespace battle
