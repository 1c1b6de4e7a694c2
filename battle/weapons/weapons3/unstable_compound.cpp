/*
 * Attack throws all its flasks in one frame and ends at once, so there are no timers to cancel.
 * Each flask gets a random heading, and its logic bounces, moves and ages it every frame while the
 * view's trigger handles enemies through HitBounce. When its life runs out the logic rolls for a
 * blast, and the flask goes back to the pool whether it bursts or not.
 */
#include "battle/weapons/weapons3/unstable_compound.h"

#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons3/weapon_kit.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

using namespace weapons3;
using engine::Vector3;

void EquipmentUnstableCompound::Attack() {
  for (int32_t i = 0; static_cast<float>(i) < GetProjectileNum(); ++i) CreatAmmo();
  AttackOver();
}

void EquipmentUnstableCompound::CreatAmmo() {
  // Each flask draws its own direction.
  const float angle = static_cast<float>(engine::Random::Range(0, 360));
  auto* flask = PopAmmo<UnstableCompoundAmmoRef>(*this, 0, HeroPosition());
  if (!flask) return;
  flask->logic->SetData(this, angle);
  SetRotation(flask->gameObject(), angle);
}

void UnstableCompoundAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void UnstableCompoundAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitBounce(other, logic.Get()); }

void UnstableCompoundAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  UnstableCompoundAmmoRef* view = viewRef.Get();
  if (!view) return;
  EdgeEjection();
  MoveForward();
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime > 0) return;
  ActiveSkillBase* weapon = data.Get();
  // Without a manager the luck is 1, which leaves the chance as configured.
  const float lucky = EquipmentManager::instance ? EquipmentManager::instance->GetLucky() : 1.0f;
  // Dividing the roll by the luck multiplies the chance: with probability 0.3 and luck 1.5, rolls
  // below 0.45 burst. Once the product passes 1, every flask bursts.
  if (weapon && weapon->configData->probability > engine::Random::Range(0.0f, 1.0f) / lucky) {
    // The blast uses the flask's position, weapon and view, so it comes before the push.
    Blast(view->transform()->position());
  }
  framework::ObjectPool::TryPush(view->gameObject());
}

void UnstableCompoundAmmoLogic::Blast(Vector3 point) {
  ActiveSkillBase* weapon = data.Get();
  UnstableCompoundAmmoRef* view = viewRef.Get();
  if (!weapon || !view) return;
  const Vector3 centre = point + Vector3(0, 0.5f, 0);
  const float range = weapon->GetAttackRange();
  engine::GameObject* picture = PopObject(*weapon, 1, centre);
  // The picture is only for show: if none could be popped, the hits below still land.
  if (picture) SetScale(picture, range);
  for (engine::Transform* node : Entity::GetTargetAround(centre, range, "Enemy")) {
    EntityUI* unit = node->gameObject()->GetComponentInChildren<EntityUI>();
    // The hit goes through the flask's own view and logic, not through the picture.
    if (unit && unit->IsNormal()) view->Hit(unit, this);
  }
  // The picture is a bare pooled object with no logic started here, so its return is set by this
  // 0.5 s delay.
  if (picture) framework::ObjectPool::DelayPush(picture, 0.5f);
  PlayClip("不稳定化合物爆炸");
}

VESK_REGISTER_TYPE(EquipmentUnstableCompound, ActiveSkillBase);
VESK_REGISTER_TYPE(UnstableCompoundAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(UnstableCompoundAmmoLogic, EquipAmmoBaseLogic);

// The flask's update system; its name departs from the family pattern.
class UnstableCompoundLogicUpdate : public framework::UpdateSystem<UnstableCompoundAmmoLogic> {
 public:
  void Update(UnstableCompoundAmmoLogic* self) override { self->Update(); }
};
KERNEL_SYSTEM(UnstableCompoundLogicUpdate);

}  // namespace battle
