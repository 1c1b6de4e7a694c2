/*
 * Splits the weapon's cycle between two entry points. Attack only shows the charged effect and
 * never ends the attack, so the weapon waits; Amulet spends the charge by granting immunity,
 * popping the shield, hiding the charged effect and timing the AttackOver that ends the cycle.
 * Both effects run the same AmuletAmmoLogic and differ only in prefab and in how their life is
 * set.
 */
#include "battle/weapons/weapons1/amulet.h"

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons1/weapon_tools.h"
#include "data/rules/role_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"

namespace battle {

namespace {
// The hero whose amulet also raises its attack while the shield holds.
constexpr int32_t kShieldAttackHero = 13;
// Longer than any battle: the charged effect stays until the amulet fires.
constexpr float kCharged = 99999;
}  // namespace

void EquipmentAmulet::Attack() {
  if (!tex) {
    engine::GameObject* g = PopPrefab(*this, 1, HeroPosition());
    if (!g) return;
    tex = g->GetComponent<AmuletAmmoRef>();
    if (!tex) return;
    // Set by hand because the charged effect, unlike the shield, never gets SetData. Update counts
    // this life down, so each new charge fills it up again.
    tex->logic->lifeTime = kCharged;
  } else if (!tex->gameObject()->activeSelf()) {
    tex->gameObject()->SetActive(true);
    tex->logic->lifeTime = kCharged;
  }
}

void EquipmentAmulet::Amulet() {
  const float duration = GetDuration();
  if (EntityUI* view = player()) view->SetDamageImmune(duration);
  CreatAmmo();
  if (data::RoleHandle::GetUseRole() == kShieldAttackHero) {
    RoleEntity* h = hero();
    if (h && !h->roleCombineData.attributeValue.empty() && EquipmentManager::instance) {
      // Only the attack field is filled, and the bonus lasts exactly as long as the immunity. A
      // hero record without attribute values gives no bonus, but the immunity stands.
      BonusRow bonus{};
      bonus.attackBonus = h->roleCombineData.attributeValue[0];
      EquipmentManager::instance->AddTempBouns(duration, bonus);
    }
  }
  // Hidden, not returned: its logic keeps it over the hero for the next charge.
  if (tex) tex->gameObject()->SetActive(false);
  // Parks the cooldown at a value it cannot count down during the immunity; the timer below is
  // what ends this wait.
  cd = kCharged;
  state = StateEnum::冷却;
  timerIDList.push_back(
      framework::Timer::Add(duration, framework::TimerType::Scaled, 1, nullptr, [this] { AttackOver(); }, this));
}

void EquipmentAmulet::CreatAmmo() {
  if (resourcesData && !resourcesData->prefabs.empty()) {
    if (engine::GameObject* g = PopPrefab(*this, 0, HeroPosition())) {
      if (auto* shield = g->GetComponent<AmuletAmmoRef>()) shield->logic->SetData(this, 0);
    }
  }
  PlayClip("护身符");
}

void EquipmentAmulet::Destroy() {
  // The callbacks capture this weapon, so a pending one must not outlive it.
  for (int64_t id : timerIDList) framework::Timer::Cancel(id);
}

void AmuletAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void AmuletAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  viewRef->transform()->SetPosition(AboveHero());
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime < 0) framework::ObjectPool::Push(viewRef->gameObject());
}

VESK_REGISTER_TYPE(EquipmentAmulet, ActiveSkillBase);
VESK_REGISTER_TYPE(AmuletAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(AmuletAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(AmuletAmmoLogic);

}  // namespace battle
