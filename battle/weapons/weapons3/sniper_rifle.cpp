/*
 * Attack takes one aim and sets a timer for each star, plus a last one that ends the attack;
 * Destroy cancels those held in timerIDList. FireStar pops a star, gives it its own heading in the
 * fan and marks whether it will burst. The star's logic then bounces, moves and ages it each
 * frame, and at the end of its life Boom may place a blast from the weapon's second prefab before
 * the star is pooled. Stars and blasts both hit through their views' triggers.
 */
#include "battle/weapons/weapons3/sniper_rifle.h"

#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons3/weapon_kit.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

using namespace weapons3;

void EquipmentSniperRifle::Attack() { CreatAmmo(); }

void EquipmentSniperRifle::CreatAmmo() {
  // The aim is a counter-clockwise rotation; a heading runs clockwise.
  const float heading = -Aim(*this);
  const float n = GetProjectileNum();
  int32_t i = 0;
  for (; static_cast<float>(i) < n; ++i) {
    // Index and heading are captured by value, because i goes on changing and CreatAmmo has
    // returned before the later timers run.
    StartTimer(this, timerIDList, static_cast<float>(i) * 0.1f, [this, i, heading] { FireStar(i, heading); });
  }
  // With 4 stars the shots are set for 0, 0.1, 0.2 and 0.3 s and the end for 0.4 s.
  StartTimer(this, timerIDList, static_cast<float>(i) * 0.1f, [this] { AttackOver(); });
}

void EquipmentSniperRifle::FireStar(int32_t index, float heading) {
  auto* star = PopAmmo<SniperRifleAmmoRef>(*this, 0, HeroPosition());
  if (!star) return;
  star->logic->SetData(this, GetOffsetRotation(heading, index, 10));
  // Written on each shot, so a reused star follows the form that fires it now.
  star->logic->isBoom = Booms();
  PlayClip("飞星");
}

void EquipmentSniperRifle::Destroy() { CancelTimers(timerIDList); }

void SniperRifleAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void SniperRifleAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

void SniperRifleAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  EdgeEjection();
  MoveForward();
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime >= 0) return;
  // Boom reads the star's position and weapon, so it must run before the star goes back to its
  // pool.
  if (isBoom) Boom();
  isPush = true;
  if (SniperRifleAmmoRef* view = viewRef.Get()) framework::ObjectPool::Push(view->gameObject());
}

void SniperRifleAmmoLogic::Boom() {
  ActiveSkillBase* weapon = data.Get();
  SniperRifleAmmoRef* view = viewRef.Get();
  if (!weapon || !view) return;
  auto* blast = PopAmmo<SniperRifleAmmoBoomRef>(*weapon, 1, view->transform()->position());
  if (!blast) return;
  SetScale(blast->gameObject(), weapon->GetAttackRange());
  blast->logic->SetData(weapon, 0);
  // The blast has no update of its own to count down a life; this delayed push is what takes it
  // off the field.
  framework::ObjectPool::DelayPush(blast->gameObject(), 0.5f);
  PlayClip("飞星爆炸");
}

void SniperRifleAmmoBoomRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void SniperRifleAmmoBoomRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

VESK_REGISTER_TYPE(EquipmentSniperRifle, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentSniperRifleAdvanced, EquipmentSniperRifle);
VESK_REGISTER_TYPE(SniperRifleAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(SniperRifleAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(SniperRifleAmmoBoomRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(SniperRifleAmmoBoomLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(SniperRifleAmmoLogic);

}  // namespace battle
