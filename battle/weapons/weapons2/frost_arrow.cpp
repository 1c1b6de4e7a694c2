/*
 * Fires arrows in random directions and handles what follows a hit. The weapon's timers call
 * CreatAmmo, which arms a pooled arrow that FlyOffScreen moves each update until it leaves the
 * screen. A trigger contact goes through HitCheck to HitCall, which returns the arrow and rolls
 * for a freeze. The evolved arrow also sets off a blast and strikes other enemies in a cone ahead
 * of it. FreezeRoll is shared by both arrows and by the cone, with a divisor that carries the
 * hero's luck.
 */
#include "battle/weapons/weapons2/frost_arrow.h"

#include <cmath>

#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons2/weapon_spawn.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"
#include "framework/time/timer.h"

namespace battle {

using engine::Vector3;

namespace {

constexpr float kShotGap = 0.1f;
constexpr const char* kIcePool = "冰冻";
// This is the full opening of the cone; UmbrellaAttact halves it to 22.5 degrees on either side.
constexpr float kConeAngle = 45;
constexpr float kConeReach = 10;
constexpr float kBlastTime = 1;

// A normal target passes the freeze roll when probability > r / divisor, and the
// enemy's row allows freezing; it then wears the ice picture for the freeze.
void FreezeRoll(EntityUI* target, ActiveSkillBase* weapon, float divisor) {
  if (!target || !target->IsNormal()) return;
  float r = engine::Random::Range(0.0f, 1.0f);
  float seconds = weapon->GetDuration();
  // A larger divisor helps: r = 0.3 against a probability of 0.2 fails with 1 but passes with 2,
  // as 0.15. Frozen is called only after the roll succeeds, because it applies the freeze as well
  // as answering.
  if (!(weapon->configData->probability > r / divisor) || !target->Frozen(seconds, false)) return;
  engine::Transform* node = target->transform();
  // Parenting the ice to the target makes it follow the enemy, so it can reach the pool along with
  // its host before the delayed return is due.
  engine::GameObject* ice = PopPooled(kIcePool, node->position(), node);
  if (ice) framework::ObjectPool::TryDelayPush(ice, seconds);
}

// Without a manager the divisor is 1, which leaves the roll as it is.
float Luck() { return EquipmentManager::instance ? EquipmentManager::instance->GetLucky() : 1.0f; }

// Both arrows fly straight and go back once they are off screen.
void FlyOffScreen(EquipAmmoBaseLogic* arrow) {
  // The qualified call runs the base step directly; a virtual call would come back here through
  // the arrow's own Update and never end.
  arrow->EquipAmmoBaseLogic::Update();
  arrow->MoveForward();
  EquipAmmoBaseRef* view = arrow->baseViewRef.Get();
  if (view && BoundaryDetection(view->transform()->position())) ReturnAmmo(arrow);
}

}  // namespace

// ---- weapon -------------------------------------------------------------------

void EquipmentFrostArrow::Attack() {
  timerIDList.clear();
  const float n = GetProjectileNum();
  for (int i = 0; static_cast<float>(i) < n; ++i) {
    // Three arrows leave at 0, 0.1 and 0.2 s, and AttackOver follows at 0.3 s. Each reads the
    // hero's position when its timer fires, so a moving hero spreads the starting points.
    timerIDList.push_back(framework::Timer::Add(static_cast<float>(i) * kShotGap, framework::TimerType::Scaled, 0,
                                                nullptr, [this] { CreatAmmo(); }, this));
  }
  timerIDList.push_back(framework::Timer::Add(std::max(n, 0.0f) * kShotGap, framework::TimerType::Scaled, 0, nullptr,
                                              [this] { AttackOver(); }, this));
}

void EquipmentFrostArrow::Destroy() {
  // The callbacks capture a raw this, so those still waiting are cancelled along with the weapon.
  for (int64_t id : timerIDList) framework::Timer::Cancel(id);
  timerIDList.clear();
}

void EquipmentFrostArrow::CreatAmmo() {
  EquipmentManager* loadout = EquipmentManager::instance;
  EntityUI* hero = player();
  if (!loadout || !hero || resourcesData->prefabs.empty()) return;
  // Each arrow draws its own whole-degree direction.
  int angle = engine::Random::Range(0, 360);
  engine::GameObject* g = PopPooled(resourcesData->prefabs[0], hero->transform()->position(), loadout->ammoObj());
  if (!g || !ArmAmmo(g, this, 0)) return;
  // Set after ArmAmmo, which is given 0, so that the drawn angle is the one the arrow flies with.
  g->transform()->SetLocalEulerAngles({0, 0, static_cast<float>(angle)});
  PlayClip("冰霜箭");
}

// ---- normal arrow -------------------------------------------------------------

void FrostArrowAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void FrostArrowAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) {
  HitCheck(other, logic.Get(), [this](EntityUI* target) { HitCall(target); });
}

void FrostArrowAmmoRef::HitCall(EntityUI* target) {
  FrostArrowAmmoLogic* l = logic.Get();
  if (ActiveSkillBase* weapon = l->data.Get()) FreezeRoll(target, weapon, Luck());
  // The return lies outside the weapon check, so the arrow is spent on its first hit even if its
  // weapon is gone.
  ReturnAmmo(l);
}

void FrostArrowAmmoLogic::Update() { FlyOffScreen(this); }

// ---- evolved arrow ------------------------------------------------------------

void FrostArrowAdvancedAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void FrostArrowAdvancedAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) {
  HitCheck(other, logic.Get(), [this](EntityUI* target) { HitCall(target); });
}

void FrostArrowAdvancedAmmoRef::HitCall(EntityUI* target) {
  FrostArrowAdvancedAmmoLogic* l = logic.Get();
  ActiveSkillBase* weapon = l->data.Get();
  // Where the arrow struck, kept before its object goes back to the pool.
  const Vector3 at = transform()->position();
  const engine::Quaternion rotation = transform()->rotation();
  const Vector3 up = transform()->up();
  // Returning first ensures that the arrow goes back on each path, including the early exit
  // without a weapon.
  ReturnAmmo(l);
  if (!weapon) return;
  FreezeRoll(target, weapon, Luck());

  const auto& prefabs = weapon->resourcesData->prefabs;
  // The blast is only the picture: without a second prefab the sound and the cone's damage below
  // still happen.
  if (prefabs.size() > 1 && !prefabs[1].empty() && EquipmentManager::instance) {
    if (engine::GameObject* blast = PopPooled(prefabs[1], at, EquipmentManager::instance->ammoObj())) {
      float r = weapon->GetAttackRange();
      blast->transform()->SetLocalScale({r, r, r});
      blast->transform()->SetRotation(rotation);
      // The blast has no link to the arrow any more, so a timed return ends it.
      framework::ObjectPool::DelayPush(blast, kBlastTime);
    }
  }
  PlayClip("寒冰射击锥形爆炸");

  engine::GameObject* struck = target->gameObject();
  for (engine::Transform* node : Entity::GetTargetAround(target->transform()->position(), kConeReach, "Enemy")) {
    // The search circle is centred on the struck enemy, but the cone starts where the arrow hit,
    // so each candidate is tested again from there. The struck enemy is left out because the arrow
    // has already dealt with it.
    if (node->gameObject() == struck || !UmbrellaAttact(at, up, node, kConeAngle, kConeReach)) continue;
    EntityUI* victim = node->gameObject()->GetComponentInChildren<EntityUI>();
    Hit(victim, l);
    // The cone's own roll: the hero's luck does not help here.
    FreezeRoll(victim, weapon, 1.0f);
  }
}

bool FrostArrowAdvancedAmmoRef::UmbrellaAttact(Vector3 attackerPosition, Vector3 attackerUp,
                                               engine::Transform* attacked, float angle, float radius) {
  Vector3 d = attacked->position() - attackerPosition;
  float length = glm::length(d);
  // A target on the very same spot has no direction. The zero vector gives a dot of 0, hence 90
  // degrees, which puts it outside the 45 degree cone and avoids a division by zero.
  Vector3 u = length > 0.00001f ? d / length : Vector3(0, 0, 0);
  // Rounding can push the dot of two unit vectors slightly past 1, where acos would return NaN, so
  // it is clamped.
  float dot = engine::Mathf::Clamp(u.x * attackerUp.x + u.y * attackerUp.y, -1.0f, 1.0f);
  float degrees = std::acos(dot) * 57.29578f;
  // With up = (0, 1), an offset of (1, 4) is about 14 degrees off and is hit, while (3, 4) is
  // about 37 degrees off and is missed. Both limits are exclusive.
  return degrees < angle * 0.5f && length < radius;
}

void FrostArrowAdvancedAmmoLogic::Update() { FlyOffScreen(this); }

// ---- ice picture --------------------------------------------------------------

void FrozenPictureRef::OnPooled() {
  // Still handed out: it is going to the pool with the enemy it rides on.
  ReturnIfOut(gameObject());
}

VESK_REGISTER_TYPE(EquipmentFrostArrow, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentFrostArrowAdvanced, EquipmentFrostArrow);
// Both arrow logics sit directly under EquipAmmoBaseLogic, the direct base by which ArmAmmo looks
// a logic up.
VESK_REGISTER_TYPE(FrostArrowAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(FrostArrowAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(FrostArrowAdvancedAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(FrostArrowAdvancedAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(FrozenPictureRef, framework::UIBehaviour);
AMMO_LOGIC_UPDATE(FrostArrowAmmoLogic);
AMMO_LOGIC_UPDATE(FrostArrowAdvancedAmmoLogic);

}  // namespace battle
