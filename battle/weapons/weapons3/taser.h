#pragma once
// The taser: bolts from the sky strike random enemies; from each struck enemy the
// lightning jumps every 0.1 s to the nearest enemy not yet struck in that chain, for
// a set number of jumps. The evolved form differs only by its rows. Bolts and links
// are pictures that do not move; they strike when placed.
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"
#include "engine/core/math.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace battle {

class EquipmentTaser : public ActiveSkillBase {
 public:
  // The chains' pending jumps, cancelled when the loadout is reset.
  std::vector<int64_t> timerIDList;
  void Attack() override;
  void Destroy() override;
  void CreatAmmo();
  // The jump of a chain 0.1 s after a bolt or link was placed at `from`.
  void Jump(engine::Vector3 from, int32_t num, std::vector<engine::Ref<engine::Transform>> exclude);
};

class EquipmentTaserAdvanced : public EquipmentTaser {};

class TaserAmmoLogic;

class TaserAmmoRef : public EquipAmmoBaseRef {
 public:
  // The bolt's line, when the picture has one.
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<TaserAmmoLogic> logic;
  void OnCreate() override;
};

class TaserAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<TaserAmmoRef> viewRef;
  using EquipAmmoBaseLogic::SetData;
  // Places a bolt or link: the line from p1 to p2, and, while jumps are left, the
  // next jump of the chain that has struck `exclude`.
  void SetData(EquipmentTaser* weapon, engine::Vector3 p1, engine::Vector3 p2, int32_t num,
               std::vector<engine::Ref<engine::Transform>> exclude);
  void Update() override;
};

}  // namespace battle
