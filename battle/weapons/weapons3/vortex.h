#pragma once
// The vortices, three weapons whose projectiles pull enemies toward their centres:
// tornadoes travel from the hero to random points on the screen, pull the enemies
// in range, strike those inside at intervals and strengthen every other weapon's
// projectile that passes through them; whirlwinds fly from the hero in random
// directions until they leave the screen, dragging and striking what they caught;
// wind eyes appear one by one at random points on the screen and only pull.
#include <cstdint>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"
#include "engine/core/math.h"

namespace engine {
class CircleCollider2D;
}

namespace battle {

class EquipmentTornado : public ActiveSkillBase {
 public:
  void Attack() override;
  void CreatAmmo();
};

class EquipmentWhirlwind : public ActiveSkillBase {
 public:
  void Attack() override;
  void CreatAmmo();
};

class EquipmentWindEye : public ActiveSkillBase {
 public:
  std::vector<int64_t> timerIDList;
  void Attack() override;
  void Destroy() override;
  void CreatAmmo();
};

class TornadoAmmoLogic;
class TornadoAmmoBuffRef;
class WhirlwindAmmoLogic;
class WindEyeAmmoLogic;

namespace weapons3 {

// The units a tornado or whirlwind is in contact with. A unit that goes back to
// its pool ends its contact; the handles are weak, so a unit destroyed with its pool
// reads as gone.
class VortexContacts {
 public:
  std::vector<engine::Ref<EntityUI>> monList;
  // `atkCD` counts down; past 0 it restarts at `interval` and every unit in contact
  // takes the projectile's hit.
  void Strike(EquipAmmoBaseRef* view, EquipAmmoBaseLogic* logic, float& atkCD, float interval);
  void Enter(engine::Collider2D* other);
  void Exit(engine::Collider2D* other);
};

// Moves the unit of `view` toward `centre` by at most `step` (landing on it when
// closer); only a unit that is normal and may be pulled moves.
void PullToward(EntityUI* view, engine::Vector3 centre, float step);

}  // namespace weapons3

class TornadoAmmoRef : public EquipAmmoBaseRef {
 public:
  // Its radius (× the weapon's range) is the pull area.
  engine::Ref<engine::CircleCollider2D> sphereCollider;
  engine::Ref<TornadoAmmoBuffRef> buffCollider;
  engine::Ref<TornadoAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
};

// The second trigger of a tornado: other weapons' projectiles that enter it carry
// the bonus "Tornado".
class TornadoAmmoBuffRef : public framework::UIBehaviour {
 public:
  engine::Ref<ActiveSkillBase> data;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class TornadoAmmoLogic : public EquipAmmoBaseLogic, public weapons3::VortexContacts {
 public:
  engine::Ref<TornadoAmmoRef> viewRef;
  // Where the tornado stops.
  engine::Vector3 stopPos{0, 0, 0};
  // Seconds to the next strike.
  float atkCD = 1;
  using EquipAmmoBaseLogic::SetData;
  void SetData(ActiveSkillBase* weapon, engine::Vector3 stopPoint);
  void Update() override;
  void OnPooled() override;
};

class WhirlwindAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<WhirlwindAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
};

class WhirlwindAmmoLogic : public EquipAmmoBaseLogic, public weapons3::VortexContacts {
 public:
  engine::Ref<WhirlwindAmmoRef> viewRef;
  float atkCD = 1;
  void SetData(ActiveSkillBase* weapon, float rotationAngle) override;
  void Update() override;
  void OnPooled() override;
};

class WindEyeAmmoRef : public EquipAmmoBaseRef {
 public:
  engine::Ref<engine::CircleCollider2D> sphereCollider;
  engine::Ref<WindEyeAmmoLogic> logic;
  void OnCreate() override;
};

class WindEyeAmmoLogic : public EquipAmmoBaseLogic {
 public:
  engine::Ref<WindEyeAmmoRef> viewRef;
  void Update() override;
};

}  // namespace battle
