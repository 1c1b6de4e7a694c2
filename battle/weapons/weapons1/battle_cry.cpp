/*
 * Resolves a whole cast in one call: the weapon pops a ring, and the ring's SetData finds the
 * enemies inside, strikes them in the evolved form, and heals the hero by their number. After that
 * the ring is only a visual whose Update counts its life down to the pool. Both forms share the
 * cast, the search, the heal and the countdown; what differs is the component found on the popped
 * ring.
 */
#include "battle/weapons/weapons1/battle_cry.h"

#include <algorithm>

#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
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

// Seconds a spike stays up before it goes back to its pool.
constexpr float kSpikeTime = 1;

// The enemies in the ring: around the hero where it stands at the cast, the ring's
// radius at the weapon's range.
TargetList InRing(const engine::Ref<engine::CircleCollider2D>& ring, const ActiveSkillBase& weapon) {
  // Multiplied by the range by hand because the collider's radius is the one at scale 1, while
  // CreatAmmo scales the ring by the same range. A radius of 2 at range 1.5 searches 3 units. A
  // ring without a collider searches with radius 0.
  float radius = ring ? ring->radius() : 0;
  return Entity::GetTargetAround(HeroPosition(), radius * weapon.GetAttackRange(), "Enemy");
}

void HealFor(const ActiveSkillBase& weapon, int count) {
  // Property 0 is the heal per enemy and property 1 the cap for the whole cast: with 2 and 15,
  // five enemies heal 10, and ten heal 15 instead of 20.
  float heal = std::min(SpecialProperty(weapon, 0) * static_cast<float>(count), SpecialProperty(weapon, 1));
  if (RoleEntity* h = weapon.hero()) h->Recover(heal);
}

// The ring's life; back to its pool once it is over.
void CountDown(EquipAmmoBaseLogic& ring) {
  ring.lifeTime -= framework::Time::deltaTime();
  if (ring.lifeTime <= 0) framework::ObjectPool::TryPush(ring.baseViewRef->gameObject());
}

}  // namespace

void EquipmentBattleCry::Attack() {
  CreatAmmo();
  PlayClip("战吼");
  // The cast has done all its work by now, so the cooldown need not wait for the ring to fade.
  AttackOver();
}

void EquipmentBattleCry::CreatAmmo() {
  engine::GameObject* g = PopPrefab(*this, 0, AboveHero());
  if (!g) return;
  ScaleUniform(g, GetAttackRange());
  // The two views have no common ring type, so each is looked for in turn; this lets the evolved
  // weapon inherit the method unchanged.
  if (auto* ring = g->GetComponent<BattleCryAmmoRef>()) {
    ring->logic->SetData(this, 0);
  } else if (auto* strikingRing = g->GetComponent<BattleCryAdvancedAmmoRef>()) {
    strikingRing->logic->SetData(this, 0);
  }
}

void BattleCryAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void BattleCryAdvancedAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void BattleCryAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  if (engine::GameObject* effect = viewRef->tex.Get()) {
    // Switching it off and on restarts the effect on a ring that comes back from the pool.
    effect->SetActive(false);
    effect->SetActive(true);
  }
  if (!weapon) return;
  int count = 0;
  for (engine::Transform* node : InRing(viewRef->sphereCollider, *weapon)) {
    if (NormalEnemy(UnitViewOn(node))) ++count;
  }
  HealFor(*weapon, count);
}

void BattleCryAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  CountDown(*this);
}

void BattleCryAdvancedAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  if (!weapon) return;
  int count = 0;
  for (engine::Transform* node : InRing(viewRef->sphereCollider, *weapon)) {
    EntityUI* view = UnitViewOn(node);
    if (!NormalEnemy(view)) continue;
    // Taken before the strike, so the spike rises where the enemy stood whatever the strike does
    // to it.
    engine::Vector3 at = view->transform()->position();
    viewRef->Hit(view, this);
    // Counted also when the strike killed it.
    ++count;
    if (engine::GameObject* spike = PopPrefab(*weapon, 1, at)) framework::ObjectPool::TryDelayPush(spike, kSpikeTime);
  }
  // Once per cast however many spikes rise, and silent when nobody was hit.
  if (count > 0) PlayClip("渐次战吼地刺");
  HealFor(*weapon, count);
}

void BattleCryAdvancedAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  CountDown(*this);
}

VESK_REGISTER_TYPE(EquipmentBattleCry, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentBattleCryAdvanced, EquipmentBattleCry);
VESK_REGISTER_TYPE_WITH(BattleCryAmmoRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "sphereCollider", &BattleCryAmmoRef::sphereCollider);
  engine::SerializeField(b, "tex", &BattleCryAmmoRef::tex);
});
VESK_REGISTER_TYPE_WITH(BattleCryAdvancedAmmoRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "sphereCollider", &BattleCryAdvancedAmmoRef::sphereCollider);
});
VESK_REGISTER_TYPE(BattleCryAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(BattleCryAdvancedAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(BattleCryAmmoLogic);
AMMO_LOGIC_UPDATE(BattleCryAdvancedAmmoLogic);

}  // namespace battle
