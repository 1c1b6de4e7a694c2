/*
 * Gathers orbs round the hero one at a time, each of a random kind, and once the ring is full
 * spends them all in one release of damage, experience and healing. Attack drives it: ccd counts
 * down to the next OrbStep, which adds an orb or releases the ring, and OrbitStep then places
 * whatever itemList holds. The red, blue and green forms override Release to spend all orbs on one
 * effect. Attack takes off one frame's deltaTime per call, so the gaps are true seconds only when
 * it runs every frame.
 */
#include "battle/weapons/weapons3/liberation.h"

#include <cmath>

#include "battle/entity/enemy_entity.h"
#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/hit_deta.h"
#include "battle/entity/role_entity.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons2/weapon_spawn.h"
#include "battle/weapons/weapons3/weapon_kit.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/templates/serialized_field.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

using namespace weapons3;
using engine::Vector3;

void EquipmentLiberation::Attack() {
  ccd -= framework::Time::deltaTime();
  if (ccd < 0) OrbStep();
  OrbitStep();
  AttackOver();
}

void EquipmentLiberation::OnAdvanced() { ReturnOrbs(); }

void EquipmentLiberation::Destroy() { ReturnOrbs(); }

int32_t EquipmentLiberation::OrbType() const { return engine::Random::Range(0, 3); }

void EquipmentLiberation::OrbStep() {
  // Property 2 is the ring's size: at 6, six steps add an orb each and the seventh releases them.
  // A pop that fails leaves the list as it was, so the next step tries again.
  const float full = Special(*this, 2);
  if (full > static_cast<float>(itemList.size())) {
    if (auto* orb = PopAmmo<LiberationAmmoRef>(*this, 0, HeroPosition())) {
      orb->logic->SetData(this, OrbType());
      itemList.emplace_back(orb);
    }
  } else {
    // Counted before ReturnOrbs clears the list; Release then works from the counts alone.
    std::array<int32_t, 3> counts{};
    for (const auto& orb : itemList) {
      if (orb && orb->logic) {
        int32_t type = orb->logic->type;
        if (type >= 0 && type < 3) ++counts[static_cast<std::size_t>(type)];
      }
    }
    ReturnOrbs();
    Release(counts);
    PlayClip("解放");
  }
  // Chosen after the step: at a size of 6, one to five orbs are followed by property 3, the full
  // ring by property 4 and the emptied one by property 3 again.
  ccd = full > static_cast<float>(itemList.size()) ? Special(*this, 3) : Special(*this, 4);
  // A flat cut, not a factor: a gap of 1 with a bonus of 0.2 becomes 0.8.
  if (GearShortensGaps()) ccd -= equipAttributes.cdBonus;
}

void EquipmentLiberation::Release(const std::array<int32_t, 3>& counts) {
  if (counts[kDamage] > 0) DamageAll(counts[kDamage]);
  if (counts[kExperience] > 0) GainExperience(counts[kExperience]);
  if (counts[kHealing] > 0) Heal(counts[kHealing]);
}

void EquipmentLiberation::DamageAll(int32_t orbs) {
  EntityUI* heroView = player();
  if (!heroView) return;
  const Vector3 from = heroView->transform()->position();
  for (engine::Transform* node : Entity::GetTargetAround(from, 99999, "Enemy")) {
    EntityUI* view = node->gameObject()->GetComponentInChildren<EntityUI>();
    auto* enemy = view && view->IsNormal() ? dynamic_cast<EnemyEntity*>(view->GetEntity()) : nullptr;
    if (!enemy) continue;
    const int32_t type = enemy->_monsterDefine ? static_cast<int32_t>(enemy->_monsterDefine->type) : 0;
    HitDeta hit;
    // A fifth of the attack for each orb: 50 with three orbs gives 30.
    hit.damage = GetAttack(nullptr, type) / 5 * static_cast<float>(orbs);
    hit.dic = engine::Vector3Normalized(view->transform()->position() - from);
    hit.repelForce = configData->distanceKnockback;
    view->Hit(hit);
  }
}

void EquipmentLiberation::GainExperience(int32_t orbs) {
  // Rounded down once, after the product: 2.5 for each of three orbs gives 7, not 6.
  if (RoleEntity* h = hero()) h->UpdateExperience(static_cast<int32_t>(std::floor(Special(*this, 0) * static_cast<float>(orbs))));
}

void EquipmentLiberation::Heal(int32_t orbs) {
  if (RoleEntity* h = hero()) h->Recover(Special(*this, 1) * static_cast<float>(orbs));
}

void EquipmentLiberation::OrbitStep() {
  const Vector3 hero = HeroPosition();
  const float radius = GetAttackRange();
  const int32_t n = static_cast<int32_t>(itemList.size());
  // An empty ring skips the loop, and with it the division by n. A lost orb keeps its slot, so the
  // ring shows a gap until the release.
  for (int32_t k = 0; k < n; ++k) {
    LiberationAmmoRef* orb = itemList[static_cast<std::size_t>(k)].Get();
    if (!orb) continue;
    // Whole degrees apart; the remainder keeps the sign of the sum.
    const float a = std::fmod(lastAngle + static_cast<float>(k * (360 / n)), 360.0f) * engine::Mathf::Deg2Rad;
    orb->transform()->SetPosition({hero.x + radius * std::sin(a), hero.y + radius * std::cos(a) + 1.25f, 0});
  }
  lastAngle = std::fmod(lastAngle - framework::Time::deltaTime() * GetProjectileSpeed(nullptr), 360.0f);
}

void EquipmentLiberation::ReturnOrbs() {
  // Only orbs a pool still has out: the battle's clean-up may have taken them back.
  for (const auto& orb : itemList) {
    if (orb) ReturnIfOut(orb->gameObject());
  }
  itemList.clear();
}

// Counts of 2, 1 and 3 make one burst of 6 orbs here; the blue and green forms add up the same
// way.
void EquipmentLiberationRed::Release(const std::array<int32_t, 3>& counts) {
  DamageAll(counts[0] + counts[1] + counts[2]);
}

void EquipmentLiberationBlue::Release(const std::array<int32_t, 3>& counts) {
  GainExperience(counts[0] + counts[1] + counts[2]);
}

void EquipmentLiberationGreen::Release(const std::array<int32_t, 3>& counts) {
  Heal(counts[0] + counts[1] + counts[2]);
}

void LiberationAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void LiberationAmmoLogic::SetData(ActiveSkillBase* weapon, int32_t kind) {
  EquipAmmoBaseLogic::SetData(weapon, 0.0f);
  type = kind;
  LiberationAmmoRef* view = viewRef.Get();
  if (!view) return;
  // Switches each picture on or off, because a reused orb may still show the kind of its last use.
  for (std::size_t i = 0; i < view->texList.size(); ++i) {
    if (engine::GameObject* picture = view->texList[i].Get()) picture->SetActive(static_cast<int32_t>(i) == kind);
  }
}

VESK_REGISTER_TYPE(EquipmentLiberation, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentLiberationRed, EquipmentLiberation);
VESK_REGISTER_TYPE(EquipmentLiberationBlue, EquipmentLiberation);
VESK_REGISTER_TYPE(EquipmentLiberationGreen, EquipmentLiberation);
VESK_REGISTER_TYPE_WITH(LiberationAmmoRef, EquipAmmoBaseRef,
                        [](auto& b) { engine::SerializeField(b, "texList", &LiberationAmmoRef::texList); });
VESK_REGISTER_TYPE(LiberationAmmoLogic, EquipAmmoBaseLogic);

}  // namespace battle
