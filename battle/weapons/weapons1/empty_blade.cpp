/*
 * Runs an attack as a chain of scaled timers. Attack samples the hero's facing once, turns the
 * projectile count into whole slashes and has Series schedule one CreatAmmo for each, with
 * AttackOver one gap after the last. CreatAmmo pops a pooled slash at the position the hero has at
 * that moment and queues its return. The timer ids gather in timerIDList, through which Destroy
 * cancels callbacks that capture this.
 */
#include "battle/weapons/weapons1/empty_blade.h"

#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons1/weapon_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"
#include "framework/time/timer.h"

namespace battle {

namespace {

constexpr float kSlashLife = 0.35f;

// The slashes of a series: the projectile count, as whole slashes.
int32_t SlashCount(const ActiveSkillBase& weapon) {
  const float n = weapon.GetProjectileNum();
  // Counting up rounds a fraction upwards: 2.5 gives 3, while zero or a negative number gives 0.
  int32_t count = 0;
  while (static_cast<float>(count) < n) ++count;
  return count;
}

bool SeriesFacing(const ActiveSkillBase& weapon) {
  RoleEntity* h = weapon.hero();
  // Without a hero the rotation counts as 0, which makes the flag true.
  return EquipmentEmptyBlade::FacingFlag(h ? h->_lastRotation : 0);
}

}  // namespace

bool EquipmentEmptyBlade::FacingFlag(float lastRotation) { return lastRotation == 0 || lastRotation < -180; }

void EquipmentEmptyBlade::Series(int32_t n, float delay, bool isF) {
  for (int32_t i = 0; i < n; ++i) {
    // Slash i waits delay + i × 0.1 s, so n = 3 with a delay of 0.3 fires at 0.3, 0.4 and 0.5 s.
    timerIDList.push_back(framework::Timer::Add(delay + static_cast<float>(i) * kSlashGap, framework::TimerType::Scaled,
                                                1, nullptr, [this, i, isF] { CreatAmmo(i, isF); }, this));
  }
}

void EquipmentEmptyBlade::Attack() {
  const bool isF = SeriesFacing(*this);
  const int32_t n = SlashCount(*this);
  Series(n, 0, isF);
  timerIDList.push_back(framework::Timer::Add(static_cast<float>(n) * kSlashGap, framework::TimerType::Scaled, 1,
                                              nullptr, [this] { AttackOver(); }, this));
}

void EquipmentEmptyBladeAdvanced::Attack() {
  const bool isF = SeriesFacing(*this);
  const int32_t n = SlashCount(*this);
  EquipmentEmptyBlade::Attack();
  const float u = engine::Random::value();
  // Luck divides the roll: u = 0.45 with luck 1.5 becomes 0.3, so a probability of 0.35 repeats
  // the series.
  const float luck = EquipmentManager::instance ? EquipmentManager::instance->GetLucky() : 1;
  // The repeat runs after AttackOver, while the next cooldown already counts.
  if (configData->probability > u / luck) Series(n, static_cast<float>(n) * kSlashGap, isF);
}

void EquipmentEmptyBlade::Destroy() {
  for (int64_t id : timerIDList) framework::Timer::Cancel(id);
}

void EquipmentEmptyBlade::CreatAmmo(int32_t index, bool isF) {
  const float r = GetAttackRange();
  // Integer division pairs the slashes: indices 0 and 1 lie at the hero's height, and index 5 with
  // r = 1.5 lies 3 units up.
  const engine::Vector3 at = HeroPosition() + engine::Vector3(0, r * static_cast<float>(index / 2), 0);
  engine::GameObject* g = PopPrefab(*this, 0, at);
  if (!g) return;
  if (auto* slash = g->GetComponent<EmptyBladeAmmoRef>()) slash->logic->SetData(this, 0);
  const bool odd = index % 2 != 0;
  engine::Transform* t = g->transform();
  // The negative y scale combined with a half turn is a left-right mirror, so a series with the
  // flag set opens on the opposite side.
  if (isF) {
    t->SetLocalEulerAngles({0, 0, odd ? 0.0f : 180.0f});
    t->SetLocalScale({r, -r, r});
  } else {
    t->SetLocalEulerAngles({0, 0, odd ? 180.0f : 0.0f});
    t->SetLocalScale({r, r, r});
  }
  framework::ObjectPool::TryDelayPush(g, kSlashLife);
  PlayClip("空刃");
}

void EmptyBladeAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void EmptyBladeAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

VESK_REGISTER_TYPE(EquipmentEmptyBlade, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentEmptyBladeAdvanced, EquipmentEmptyBlade);
VESK_REGISTER_TYPE(EmptyBladeAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(EmptyBladeAmmoLogic, EquipAmmoBaseLogic);

}  // namespace battle
