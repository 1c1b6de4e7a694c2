/*
 * Keeps a ring of balls on an orbit that follows the hero. Each form holds its balls in itemList
 * and its turn in lastAngle, and the templates Pop, Orbit and ReturnAll do the shared work for
 * either ball type. Orbit rewrites the balls' positions from the hero's on each Attack, while the
 * balls themselves only pass contacts to HitCheck. Time is taken from the frame's deltaTime, so
 * the cycle and the turning keep true seconds only when Attack runs once a frame.
 */
#include "battle/weapons/weapons2/magic_ball.h"

#include <cmath>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons2/weapon_spawn.h"
#include "data/rules/role_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/time/time.h"

namespace battle {

namespace {

// The hero whose orbit runs faster by its own first parameter.
constexpr int32_t kOrbitHero = 11;
constexpr float kDegrees = 0.017453292f;

template <class Ref>
void Pop(ActiveSkillBase* weapon, std::vector<engine::Ref<Ref>>& balls) {
  EquipmentManager* loadout = EquipmentManager::instance;
  EntityUI* hero = weapon->player();
  if (!loadout || !hero || weapon->resourcesData->prefabs.empty()) return;
  for (int i = 0; static_cast<float>(i) < weapon->GetProjectileNum(); ++i) {
    engine::GameObject* g =
        PopPooled(weapon->resourcesData->prefabs[0], hero->transform()->position(), loadout->ammoObj());
    Ref* ball = g ? g->GetComponent<Ref>() : nullptr;
    // Balls armed before a failure stay in the list, so the ring is then smaller but still evenly
    // spaced.
    if (!ball || !ArmAmmo(g, weapon, 0)) return;
    balls.emplace_back(ball);
  }
}

template <class Ref>
void ReturnAll(std::vector<engine::Ref<Ref>>& balls) {
  for (auto& ball : balls) {
    if (!ball) continue;
    if (ball->logic) ball->logic->isPush = true;
    // Passes over a ball that its pool has already taken back.
    ReturnIfOut(ball->gameObject());
  }
  balls.clear();
}

// The balls stand evenly (in whole degrees) on the circle of the attack range round
// the point one unit above the hero, angle 0 straight up; then the orbit turns by
// one frame at `speed` degrees a second, clockwise.
template <class Ref>
void Orbit(ActiveSkillBase* weapon, std::vector<engine::Ref<Ref>>& balls, float& lastAngle, float speed) {
  // Lost balls go first, so the others close the gap; the return on an empty list then keeps the
  // division below from meeting a zero.
  std::erase_if(balls, [](const engine::Ref<Ref>& b) { return !b; });
  EntityUI* hero = weapon->player();
  if (balls.empty() || !hero) return;
  const int step = 360 / static_cast<int>(balls.size());
  const float r = weapon->GetAttackRange();
  const engine::Vector3 centre = hero->transform()->position();
  for (std::size_t i = 0; i < balls.size(); ++i) {
    // Three balls with lastAngle at 30 stand at 30, 150 and 270 degrees. Seven are 51 apart, which
    // leaves 54 between the last and the first.
    float a = std::fmod(lastAngle + static_cast<float>(i) * static_cast<float>(step), 360.0f) * kDegrees;
    balls[i]->transform()->SetPosition({centre.x + r * std::sin(a), centre.y + 1 + r * std::cos(a), 0});
  }
  // fmod keeps the sign, so the angle stays between -360 and 360: at 90 degrees a second, a 0.1 s
  // frame takes 0 to -9.
  lastAngle = std::fmod(lastAngle - framework::Time::deltaTime() * speed, 360.0f);
}

}  // namespace

// ---- normal form --------------------------------------------------------------

void EquipmentMagicBall::Attack() {
  ccd -= framework::Time::deltaTime();
  const float rest = SpecialProperty(this, 0);
  if (ccd < rest) {
    if (ccd < 0) {
      float cdBonus = EquipmentManager::instance ? EquipmentManager::instance->allBouns.cdBonus : 0;
      // With a duration of 3, a rest of 2 and no bonus, ccd restarts at 5: the balls circle for 3
      // s until it falls below 2, then stay away until it falls below 0.
      ccd = GetDuration() + rest * (1 + cdBonus);
      CreatAmmo();
    } else if (!itemList.empty()) {
      ReturnAll(itemList);
    }
  }
  // After the refill, so new balls leave the hero's position for the orbit within the same call.
  UpdatePos();
  AttackOver();
}

void EquipmentMagicBall::OnAdvanced() { ReturnAll(itemList); }
void EquipmentMagicBall::Destroy() { ReturnAll(itemList); }

void EquipmentMagicBall::CreatAmmo() {
  // Without a rest the cycle never returns the last balls: they go before new ones come.
  ReturnAll(itemList);
  Pop(this, itemList);
}

void EquipmentMagicBall::UpdatePos() {
  float speed = configData->projectileSpeed;
  if (data::RoleHandle::GetUseRole() == kOrbitHero) {
    RoleEntity* h = hero();
    if (h && !h->roleCombineData.attributeValue.empty()) speed *= 1 + h->roleCombineData.attributeValue[0];
  }
  Orbit(this, itemList, lastAngle, speed);
}

// ---- evolved form -------------------------------------------------------------

void EquipmentMagicBallAdvanced::Attack() {
  // Refills only an empty ring, so a higher projectile count adds no balls while any is still in
  // the list.
  if (itemList.empty()) CreatAmmo();
  UpdatePos();
  AttackOver();
}

void EquipmentMagicBallAdvanced::Destroy() { ReturnAll(itemList); }
void EquipmentMagicBallAdvanced::CreatAmmo() { Pop(this, itemList); }
void EquipmentMagicBallAdvanced::UpdatePos() { Orbit(this, itemList, lastAngle, configData->projectileSpeed); }

// ---- balls --------------------------------------------------------------------

void MagicBallAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void MagicBallAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

void MagicBallAdvancedAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void MagicBallAdvancedAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

VESK_REGISTER_TYPE(EquipmentMagicBall, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentMagicBallAdvanced, ActiveSkillBase);
VESK_REGISTER_TYPE(MagicBallAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(MagicBallAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(MagicBallAdvancedAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(MagicBallAdvancedAmmoLogic, EquipAmmoBaseLogic);

}  // namespace battle
