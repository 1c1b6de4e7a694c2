/*
 * CreatAmmo places a bolt on each chosen enemy, strikes it at once and ends the attack; the chains
 * then run on by timers. TaserAmmoLogic::SetData draws the line and, while jumps are left, sets a
 * timer on the weapon that calls Jump, which finds the next enemy, places a link and goes through
 * SetData again. The list of struck enemies and the number of jumps left are handed from step to
 * step, so chains started together do not share them. Destroy cancels the pending jumps.
 */
#include "battle/weapons/weapons3/taser.h"

#include <cmath>
#include <utility>

#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "battle/weapons/weapons3/weapon_kit.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/line_renderer.h"
#include "engine/templates/serialized_field.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

using namespace weapons3;
using engine::Vector3;

namespace {

EntityUI* UnitOf(engine::Transform* node) {
  return node ? node->gameObject()->GetComponentInChildren<EntityUI>() : nullptr;
}

int32_t Jumps(const ActiveSkillBase& weapon) { return static_cast<int32_t>(std::trunc(Special(weapon, 0))); }

}  // namespace

void EquipmentTaser::Attack() { CreatAmmo(); }

void EquipmentTaser::CreatAmmo() {
  for (engine::Transform* target : GetNearbyTarget(HeroPosition(), GetProjectileNum(), true)) {
    const Vector3 at = target->position();
    auto* bolt = PopAmmo<TaserAmmoRef>(*this, 0, at);
    if (!bolt) break;
    // The line comes straight down: for a target at (3, 2) it runs from (3, 48) to (3, 2). The
    // list starts with the target itself, so the chain cannot jump back to it.
    bolt->logic->SetData(this, Vector3(at.x, 48, 0), at, Jumps(*this), {engine::Ref<engine::Transform>(target)});
    bolt->Hit(UnitOf(target), bolt->logic.Get());
  }
  AttackOver();
}

void EquipmentTaser::Jump(Vector3 from, int32_t num, std::vector<engine::Ref<engine::Transform>> exclude) {
  // Only while the battle that placed the bolt runs.
  if (!LevelManager::instance || !EquipmentManager::instance) return;
  std::vector<engine::Transform*> struck;
  for (const auto& node : exclude) {
    // The search takes plain pointers, so references whose enemy is gone are left out.
    if (node) struck.push_back(node.Get());
  }
  engine::Transform* next = Entity::GetTargetClosest(from, Special(*this, 1), "Enemy", &struck);
  // With no unstruck enemy in range the chain ends here, whatever jumps are left.
  if (!next) return;
  exclude.emplace_back(next);
  const Vector3 at = next->position();
  auto* link = PopAmmo<TaserAmmoRef>(*this, 1, at);
  if (!link) return;
  // The count falls by one per link: a bolt given 3 jumps leads to links holding 2, 1 and 0, and
  // the last sets no timer, so the chain strikes 4 enemies in all.
  link->logic->SetData(this, from, at, num - 1, std::move(exclude));
  link->Hit(UnitOf(next), link->logic.Get());
}

void EquipmentTaser::Destroy() { CancelTimers(timerIDList); }

void TaserAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void TaserAmmoLogic::SetData(EquipmentTaser* weapon, Vector3 p1, Vector3 p2, int32_t num,
                             std::vector<engine::Ref<engine::Transform>> exclude) {
  PlayClip("电击器");
  EquipAmmoBaseLogic::SetData(weapon, 0);
  TaserAmmoRef* view = viewRef.Get();
  if (view && view->lineRenderer) {
    // The points are world positions, so the line must not be shifted by the object's own
    // transform.
    view->lineRenderer->useWorldSpace = true;
    view->lineRenderer->SetPositions({p1, p2});
  }
  if (num <= 0 || !weapon || !view) return;
  // The jump starts where this bolt was placed, kept now: the bolt may be back in
  // its pool, or out again elsewhere, when the jump runs.
  const Vector3 from = view->transform()->position();
  // The timer captures the weapon, not the bolt, and is kept in the weapon's list so that Destroy
  // can cancel it. The lambda is mutable so that the list can be moved on to Jump instead of
  // copied.
  StartTimer(weapon, weapon->timerIDList, 0.1f, [weapon, from, num, exclude = std::move(exclude)]() mutable {
    weapon->Jump(from, num, std::move(exclude));
  });
}

void TaserAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime < 0) {
    if (TaserAmmoRef* view = viewRef.Get()) framework::ObjectPool::TryPush(view->gameObject());
  }
}

VESK_REGISTER_TYPE(EquipmentTaser, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentTaserAdvanced, EquipmentTaser);
VESK_REGISTER_TYPE_WITH(TaserAmmoRef, EquipAmmoBaseRef,
                        [](auto& b) { engine::SerializeField(b, "lineRenderer", &TaserAmmoRef::lineRenderer); });
VESK_REGISTER_TYPE(TaserAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(TaserAmmoLogic);

}  // namespace battle
