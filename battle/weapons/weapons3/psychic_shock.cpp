/*
 * Attack sets one timer for each wave and a last one that ends the attack; Destroy cancels the
 * timers held in timerIDList. When a wave's timer fires, CreatAmmo takes the aim, pops a pooled
 * wave, starts its logic with SetData and turns the object. From then on the logic moves the wave
 * and counts down its life each frame, while the view hands contacts to HitCheck.
 */
#include "battle/weapons/weapons3/psychic_shock.h"

#include "battle/weapons/weapons3/weapon_kit.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

using namespace weapons3;

void EquipmentPsychicShock::Attack() {
  const float n = GetProjectileNum();
  int32_t i = 0;
  for (; static_cast<float>(i) < n; ++i) {
    StartTimer(this, timerIDList, static_cast<float>(i) * 0.1f, [this] { CreatAmmo(); });
  }
  // After the loop i equals the number of waves, so 3 waves are set for 0, 0.1 and 0.2 s and the
  // end of the attack for 0.3 s.
  StartTimer(this, timerIDList, static_cast<float>(i) * 0.1f, [this] { AttackOver(); });
}

void EquipmentPsychicShock::CreatAmmo() {
  const float aim = Aim(*this);
  auto* wave = PopAmmo<PsychicShockAmmoRef>(*this, 0, HeroPosition());
  if (!wave) return;
  wave->logic->SetData(this, 0);
  SetRotation(wave->gameObject(), aim);
}

void EquipmentPsychicShock::Destroy() { CancelTimers(timerIDList); }

void PsychicShockAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void PsychicShockAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

void PsychicShockAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  // Runs on each launch, so a reused wave takes the range the weapon has now.
  if (PsychicShockAmmoRef* view = viewRef.Get(); view && weapon) SetScale(view->gameObject(), weapon->GetAttackRange());
}

void PsychicShockAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  PsychicShockAmmoRef* view = viewRef.Get();
  if (!view) return;
  MoveForward();
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime < 0) {
    isPush = true;
    framework::ObjectPool::TryPush(view->gameObject());
  }
}

VESK_REGISTER_TYPE(EquipmentPsychicShock, ActiveSkillBase);
VESK_REGISTER_TYPE(PsychicShockAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(PsychicShockAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(PsychicShockAmmoLogic);

}  // namespace battle
