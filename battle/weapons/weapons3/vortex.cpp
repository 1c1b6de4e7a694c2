/*
 * Three weapons place vortices that draw enemies in, and they share the helpers at the top.
 * PullToward moves one unit a step toward a centre; PullArea does so for every enemy found in a
 * radius and serves the tornado and the wind eye, while the whirlwind pulls only the units
 * touching it. VortexContacts keeps those touching units in monList, filled and emptied by the
 * view's triggers, and Strike hits them at intervals. Tornado and whirlwind use it and must clear
 * the list when pooled. The tornado's second collider also gives bonuses to other projectiles.
 */
#include "battle/weapons/weapons3/vortex.h"

#include <algorithm>

#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons3/weapon_kit.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/templates/serialized_field.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

using namespace weapons3;
using engine::Vector3;

namespace {

// The named bonus a tornado gives other projectiles, and how long it lasts.
constexpr const char* kTornadoBonus = "Tornado";
constexpr float kTornadoBonusTime = 99;

// Pulls every normal enemy within the area of `collider` (× the weapon's range)
// toward the vortex's centre at the weapon's pull speed.
void PullArea(EquipAmmoBaseRef* view, const ActiveSkillBase& weapon, engine::CircleCollider2D* collider) {
  const Vector3 centre = view->transform()->position();
  // A collider radius of 1.5 at range 2 searches 3 units around the centre. Without a collider the
  // radius is 0. CreatAmmo scales the object by the same range, so the picture and the pull grow
  // together.
  const float radius = (collider ? collider->radius() : 0.0f) * weapon.GetAttackRange();
  // Speed times frame time, so the pull does not depend on the frame rate: speed 3 over a 0.02 s
  // frame moves a unit 0.06.
  const float step = Special(weapon, 0) * framework::Time::deltaTime();
  for (engine::Transform* node : Entity::GetTargetAround(centre, radius, "Enemy")) {
    PullToward(node->gameObject()->GetComponentInChildren<EntityUI>(), centre, step);
  }
}

}  // namespace

namespace weapons3 {

void PullToward(EntityUI* view, Vector3 centre, float step) {
  // Callers may pass null, since a node found by the search or a contact kept from earlier may
  // have no unit.
  if (!view || !view->IsNormal() || !view->IsAllowAttract()) return;
  Entity* unit = view->GetEntity();
  // The unit's root, which the unit itself moves (the view sits on or under it).
  engine::Transform* root = unit && unit->transform ? unit->transform.Get() : view->transform();
  const Vector3 p = view->transform()->position();
  // Depth is left out, so a difference in z neither slows the pull nor counts as distance.
  Vector3 d(centre.x - p.x, centre.y - p.y, 0);
  const float distance = glm::length(d);
  // A unit already at the centre has no direction, and the division below would be by zero.
  if (distance == 0) return;
  // A unit within one step lands on the centre instead of overshooting and swinging back and
  // forth. Otherwise it moves along the line: from (0, 0) toward (3, 4) the distance is 5, and a
  // step of 1 gives (0.6, 0.8).
  const Vector3 next = distance <= step ? Vector3(centre.x, centre.y, 0) : Vector3(p.x, p.y, 0) + d / distance * step;
  root->SetPosition(next);
}

// The cooldown belongs to the calling logic and is passed by reference, so it carries over between
// frames.
void VortexContacts::Strike(EquipAmmoBaseRef* view, EquipAmmoBaseLogic* logic, float& atkCD, float interval) {
  atkCD -= framework::Time::deltaTime();
  if (atkCD >= 0) return;
  // Set afresh, not added to the remainder, so a long frame gives one strike and no backlog.
  atkCD = interval;
  // A copy: a hit may end a contact.
  const std::vector<engine::Ref<EntityUI>> struck = monList;
  for (const auto& unit : struck) view->Hit(unit.Get(), logic);
}

void VortexContacts::Enter(engine::Collider2D* other) {
  EntityUI* unit = other ? other->gameObject()->GetComponent<EntityUI>() : nullptr;
  // The state is checked only on entry: a unit that is not normal at that moment is not picked up
  // later while it stays inside.
  if (unit && unit->IsNormal()) monList.emplace_back(unit);
}

void VortexContacts::Exit(engine::Collider2D* other) {
  if (!other) return;
  engine::GameObject* node = other->gameObject();
  // The match is on the object, and empty references are tested first because they have no object
  // to compare.
  auto it = std::find_if(monList.begin(), monList.end(),
                         [node](const engine::Ref<EntityUI>& unit) { return unit && unit->gameObject() == node; });
  if (it != monList.end()) monList.erase(it);
  // Units gone for good leave the list too.
  std::erase_if(monList, [](const engine::Ref<EntityUI>& unit) { return !unit; });
}

}  // namespace weapons3

// ---- tornado ------------------------------------------------------------------

void EquipmentTornado::Attack() {
  for (int32_t i = 0; static_cast<float>(i) < GetProjectileNum(); ++i) CreatAmmo();
  AttackOver();
}

void EquipmentTornado::CreatAmmo() {
  const Vector3 hero = HeroPosition();
  // Each tornado draws its own stop point, so several thrown together spread out.
  const Vector3 stop = GetRandomPositionOnScreen(hero);
  auto* tornado = PopAmmo<TornadoAmmoRef>(*this, 0, hero);
  if (!tornado) return;
  tornado->logic->SetData(this, stop);
  SetScale(tornado->gameObject(), GetAttackRange());
}

void TornadoAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void TornadoAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) {
  // A tornado already marked as returned takes no new contacts. Exit below has no such test, so
  // units can still leave the list.
  if (TornadoAmmoLogic* l = logic.Get(); l && !l->isPush) l->Enter(other);
}

void TornadoAmmoRef::OnTriggerExit2D(engine::Collider2D* other) {
  if (TornadoAmmoLogic* l = logic.Get()) l->Exit(other);
}

void TornadoAmmoBuffRef::OnTriggerEnter2D(engine::Collider2D* other) {
  ActiveSkillBase* weapon = data.Get();
  auto* view = other ? other->gameObject()->GetComponent<EquipAmmoBaseRef>() : nullptr;
  // Tornadoes are left out, so they do not strengthen themselves or each other.
  if (!weapon || !view || dynamic_cast<TornadoAmmoRef*>(view)) return;
  EquipAmmoBaseLogic* target = view->baseLogic.Get();
  if (!target) return;
  BonusRow bonus{};
  // Only these two bonuses are filled in, from the weapon's special values 2 and 3.
  bonus.attackBonus = Special(*weapon, 2);
  bonus.projectileSpeedBonus = Special(*weapon, 3);
  target->AddTempBouns(kTornadoBonus, kTornadoBonusTime, bonus);
}

void TornadoAmmoLogic::SetData(ActiveSkillBase* weapon, Vector3 stopPoint) {
  EquipAmmoBaseLogic::SetData(weapon, 0);
  stopPos = stopPoint;
  // Starting at a full interval puts the first strike one interval after launch and clears what a
  // reused tornado had left.
  atkCD = weapon ? Special(*weapon, 1) : 0;
  // The buff area is a separate component with its own weapon reference; until this is set its
  // trigger does nothing.
  if (TornadoAmmoRef* view = viewRef.Get(); view && view->buffCollider) view->buffCollider->data = weapon;
}

void TornadoAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  TornadoAmmoRef* view = viewRef.Get();
  if (!view) return;
  // Without its weapon the tornado stops moving, pulling and striking, but its life below still
  // runs out, so it is pooled all the same.
  if (ActiveSkillBase* weapon = data.Get()) {
    MoveTarget(stopPos);
    PullArea(view, *weapon, view->sphereCollider.Get());
    // The pull and the strike reach different sets: the pull searches the area anew each frame,
    // while the strike hits only the units in monList.
    Strike(view, this, atkCD, Special(*weapon, 1));
  }
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime < 0) framework::ObjectPool::Push(view->gameObject());
}

void TornadoAmmoLogic::OnPooled() {
  // A reused tornado starts without the units of its earlier life.
  monList.clear();
  EquipAmmoBaseLogic::OnPooled();
}

// ---- whirlwind ----------------------------------------------------------------

void EquipmentWhirlwind::Attack() {
  for (int32_t i = 0; static_cast<float>(i) < GetProjectileNum(); ++i) CreatAmmo();
  AttackOver();
}

void EquipmentWhirlwind::CreatAmmo() {
  const float angle = static_cast<float>(engine::Random::Range(0, 360));
  auto* whirlwind = PopAmmo<WhirlwindAmmoRef>(*this, 0, HeroPosition());
  if (!whirlwind) return;
  whirlwind->logic->SetData(this, 0);
  // The logic starts with heading 0, and the random direction is put on the object afterwards.
  SetRotation(whirlwind->gameObject(), angle);
  SetScale(whirlwind->gameObject(), GetAttackRange());
}

void WhirlwindAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void WhirlwindAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) {
  if (WhirlwindAmmoLogic* l = logic.Get(); l && !l->isPush) l->Enter(other);
}

void WhirlwindAmmoRef::OnTriggerExit2D(engine::Collider2D* other) {
  if (WhirlwindAmmoLogic* l = logic.Get()) l->Exit(other);
}

void WhirlwindAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  atkCD = weapon ? Special(*weapon, 1) : 0;
}

void WhirlwindAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  WhirlwindAmmoRef* view = viewRef.Get();
  ActiveSkillBase* weapon = data.Get();
  if (!view) return;
  MoveForward();
  // Without its weapon it would stand still for good.
  if (!weapon || BoundaryDetection(view->transform()->position())) {
    // Marked before the push, so a contact reported meanwhile is refused by the enter trigger.
    isPush = true;
    framework::ObjectPool::Push(view->gameObject());
    monList.clear();
    return;
  }
  const Vector3 centre = view->transform()->position();
  const float step = Special(*weapon, 0) * framework::Time::deltaTime();
  // Unlike the other two, the whirlwind pulls its contacts, not an area. The loop runs over a
  // copy, so a change to monList while units are being moved cannot break it.
  for (const auto& unit : std::vector<engine::Ref<EntityUI>>(monList)) PullToward(unit.Get(), centre, step);
  Strike(view, this, atkCD, Special(*weapon, 1));
}

void WhirlwindAmmoLogic::OnPooled() {
  // The references belong to the flight that has ended; kept, they would be pulled and struck by
  // the next whirlwind from anywhere on the field.
  monList.clear();
  EquipAmmoBaseLogic::OnPooled();
}

// ---- wind eye -----------------------------------------------------------------

void EquipmentWindEye::Attack() {
  const float n = GetProjectileNum();
  int32_t i = 0;
  for (; static_cast<float>(i) < n; ++i) {
    StartTimer(this, timerIDList, static_cast<float>(i) * 0.5f, [this] { CreatAmmo(); });
  }
  // With 2 eyes the timers are set for 0 and 0.5 s and the end of the attack for 1 s.
  StartTimer(this, timerIDList, static_cast<float>(i) * 0.5f, [this] { AttackOver(); });
}

void EquipmentWindEye::CreatAmmo() {
  // The point is drawn when the timer fires, around where the hero is then.
  auto* eye = PopAmmo<WindEyeAmmoRef>(*this, 0, GetRandomPositionOnScreen(HeroPosition()));
  if (!eye) return;
  eye->logic->SetData(this, 0);
  SetScale(eye->gameObject(), GetAttackRange());
}

void EquipmentWindEye::Destroy() { CancelTimers(timerIDList); }

void WindEyeAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void WindEyeAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  WindEyeAmmoRef* view = viewRef.Get();
  if (!view) return;
  // Pulling is all the eye does here: it stays where it was placed and this update strikes
  // nothing. Its life runs on even without a weapon.
  if (ActiveSkillBase* weapon = data.Get()) PullArea(view, *weapon, view->sphereCollider.Get());
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime < 0) framework::ObjectPool::Push(view->gameObject());
}

VESK_REGISTER_TYPE(EquipmentTornado, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentWhirlwind, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentWindEye, ActiveSkillBase);
// The quoted names tie serialized data to these members, so they must stay in step with that data
// if a member is renamed.
VESK_REGISTER_TYPE_WITH(TornadoAmmoRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "sphereCollider", &TornadoAmmoRef::sphereCollider);
  engine::SerializeField(b, "buffCollider", &TornadoAmmoRef::buffCollider);
});
VESK_REGISTER_TYPE(TornadoAmmoBuffRef, framework::UIBehaviour);
VESK_REGISTER_TYPE(TornadoAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(WhirlwindAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(WhirlwindAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE_WITH(WindEyeAmmoRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "sphereCollider", &WindEyeAmmoRef::sphereCollider);
});
VESK_REGISTER_TYPE(WindEyeAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(TornadoAmmoLogic);
AMMO_LOGIC_UPDATE(WhirlwindAmmoLogic);
AMMO_LOGIC_UPDATE(WindEyeAmmoLogic);

}  // namespace battle
