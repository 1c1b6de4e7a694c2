/*
 * Fires its bolts from timers. Attack only queues the CreatAmmo calls and the closing AttackOver,
 * so the hero's position and the aim are read when each bolt leaves. A bolt then moves in its
 * logic's Update until it leaves the screen or its view reports a hit; either way it is marked
 * with isPush and pushed to its pool.
 */
#include "battle/weapons/weapons3/bolt_rifle.h"

#include "battle/entity/entity_ui.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "battle/weapons/weapons3/weapon_kit.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"

namespace battle {

using namespace weapons3;

void EquipmentSpecialRifle::Attack() {
  const float n = GetProjectileNum();
  int32_t i = 0;
  for (; static_cast<float>(i) < n; ++i) {
    // Three bolts leave at 0, 0.1 and 0.2 s; i ends at 3, so the cooldown restarts at 0.3 s.
    StartTimer(this, timerIDList, static_cast<float>(i) * 0.1f, [this] { CreatAmmo(); });
  }
  StartTimer(this, timerIDList, static_cast<float>(i) * 0.1f, [this] { AttackOver(); });
}

void EquipmentSpecialRifle::CreatAmmo() {
  const float aim = Aim(*this);
  auto* bolt = PopAmmo<SpecialRifleAmmoRef>(*this, 0, HeroPosition());
  if (!bolt) return;
  bolt->logic->SetData(this, 0);
  SetRotation(bolt->gameObject(), aim);
  PlayClip("法杖");
}

// The pending callbacks hold a bare this, so they must not outlive the weapon.
void EquipmentSpecialRifle::Destroy() { CancelTimers(timerIDList); }

// Has its own timer because the base Attack would call the overridden CreatAmmo once per bolt, and
// with it AttackOver each time.
void EquipmentSpecialRifleAdvanced::Attack() {
  StartTimer(this, timerIDList, 0.1f, [this] { CreatAmmo(); });
}

void EquipmentSpecialRifleAdvanced::CreatAmmo() {
  EquipmentSpecialRifle::CreatAmmo();
  AttackOver();
}

void SpecialRifleAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void SpecialRifleAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) {
  HitCheck(other, logic.Get(), [this](EntityUI* target) { HitCall(target); });
}

void SpecialRifleAmmoRef::HitCall(EntityUI* target) {
  SpecialRifleAmmoLogic* l = logic.Get();
  if (!l) return;
  ActiveSkillBase* weapon = l->data.Get();
  LevelManager* level = LevelManager::instance;
  // Without a weapon, level or target only the picture is skipped; the bolt still goes back.
  if (weapon && level && target) {
    if (engine::GameObject* impact =
            PopObject(*weapon, 1, target->transform()->position(), level->EffectNode.Get())) {
      framework::ObjectPool::TryDelayPush(impact, 0.3f);
    }
  }
  l->isPush = true;
  framework::ObjectPool::Push(gameObject());
}

void SpecialRifleAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  MoveForward();
  SpecialRifleAmmoRef* view = viewRef.Get();
  if (view && BoundaryDetection(view->transform()->position())) {
    framework::ObjectPool::Push(view->gameObject());
    isPush = true;
  }
}

VESK_REGISTER_TYPE(EquipmentSpecialRifle, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentSpecialRifleAdvanced, EquipmentSpecialRifle);
VESK_REGISTER_TYPE(SpecialRifleAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(SpecialRifleAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(SpecialRifleAmmoLogic);

}  // namespace battle
