/*
 * Keeps a single aura running that reads its weapon each frame. Attack pops it and never calls
 * AttackOver; from then on the aura's Update does the work: it strikes on its own clock, adjusts
 * the growth factor nowSize to the hero's state, then rescales and moves itself. The strike radius
 * and the visible scale both come from nowSize times the weapon's range, so the two must change
 * together.
 */
#include "battle/weapons/weapons1/black_hole.h"

#include <algorithm>

#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/weapons/weapons1/weapon_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/templates/serialized_field.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

namespace {
// The hero whose aura grows also while it walks.
constexpr int32_t kAlwaysGrowingHero = 9;
// Seconds between strikes.
constexpr float kStrikePeriod = 1;
}  // namespace

void EquipmentBlackHole::Attack() { CreatAmmo(); }

void EquipmentBlackHole::CreatAmmo() {
  engine::GameObject* g = PopPrefab(*this, 0, HeroPosition());
  if (!g) return;
  if (auto* aura = g->GetComponent<BlackHoleAmmoRef>()) aura->logic->SetData(this, 0);
  ScaleUniform(g, GetAttackRange());
}

void BlackHoleAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void BlackHoleAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  // The aura may come from the pool with old values. The first strike therefore falls a full
  // period after the cast, at growth 1.
  atkCd = kStrikePeriod;
  nowSize = 1;
}

void BlackHoleAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  ActiveSkillBase* weapon = data.Get();
  engine::Transform* t = viewRef->transform();
  // Nothing feeds an aura whose weapon left the loadout.
  if (!weapon) {
    framework::ObjectPool::TryPush(viewRef->gameObject());
    return;
  }
  const float dt = framework::Time::deltaTime();
  atkCd -= dt;
  if (atkCd < 0) {
    atkCd = kStrikePeriod;
    // Collider radius at scale 1, times growth, times range: 1.5 * 2 * 1.2 reaches 3.6 units.
    // Growth and position are still those of the previous frame, since both are updated further
    // down.
    float radius = (viewRef->sphereCollider ? viewRef->sphereCollider->radius() : 0) * nowSize * weapon->GetAttackRange();
    for (engine::Transform* node : Entity::GetTargetAround(t->position(), radius, "Enemy")) {
      viewRef->Hit(UnitViewOn(node), this);
    }
  }
  RoleEntity* h = weapon->hero();
  bool grow = false;
  // Tested before the states, so this hero never reaches the shrinking branch.
  if (h && h->roleCombineData.id == kAlwaysGrowingHero) {
    grow = true;
  } else if (h && h->GetEntityState() == EntityState::Move) {
    // Shrinks by 1 a second but grows by only a third of that: going from 1 to 2 takes three
    // seconds of standing, and one second of walking undoes it. In other states, or without a
    // hero, the size holds.
    nowSize = std::max(nowSize - dt, 1.0f);
  } else if (h && h->GetEntityState() == EntityState::Idle) {
    grow = true;
  }
  if (grow) nowSize = std::min(nowSize + dt / 3, viewRef->maxSize);
  float scale = nowSize * weapon->GetAttackRange();
  t->SetLocalScale({scale, scale, scale});
  t->SetPosition(AboveHero());
}

VESK_REGISTER_TYPE(EquipmentBlackHole, ActiveSkillBase);
VESK_REGISTER_TYPE_WITH(BlackHoleAmmoRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "sphereCollider", &BlackHoleAmmoRef::sphereCollider);
  engine::SerializeField(b, "maxSize", &BlackHoleAmmoRef::maxSize);
});
VESK_REGISTER_TYPE(BlackHoleAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(BlackHoleAmmoLogic);

}  // namespace battle
