/*
 * Defines what each flying pickup does on arrival, on top of the shared flight in
 * MovingDropItemEntity. The base Update calls Effect once the hero is reached, and most effects
 * read their amounts from the record's config through Row. Orbs differ: they carry their own
 * experience amount and leave the manager through a separate call. The systems and type
 * registrations at the end drive each kind's Update and make it known by name.
 */
#include "battle/pickups/pickup_kinds.h"

#include <cmath>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/entity_manager/entity_manager.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "engine/core/game_object.h"
#include "framework/core/systems.h"

namespace battle {

namespace {

const data::Table::LevelPropsDefine& Row(const std::shared_ptr<OtherItemData>& record) {
  // A record without a config reads from this default row, so the effects need no null checks;
  // being static, it can be returned by reference.
  static const data::Table::LevelPropsDefine kNone{};
  return record && record->config ? *record->config : kNone;
}

}  // namespace

void ExpItemEntity::Initial(std::any data, DropOutItem* view) {
  MovingDropItemEntity::Initial(std::move(data), view);
  // expData and the base's record point at the same object, here under its orb type.
  if (const auto* held = std::any_cast<std::shared_ptr<ExpItemData>>(&this->data)) expData = *held;
  if (!expData) expData = std::make_shared<ExpItemData>();
}

std::shared_ptr<OtherItemData> ExpItemEntity::RecordOf(const std::any& data) const {
  // The base version looks for a shared_ptr to OtherItemData, and any_cast does not convert
  // between pointer types. Without this override an orb's record would not be recognised.
  const auto* held = std::any_cast<std::shared_ptr<ExpItemData>>(&data);
  return held ? *held : nullptr;
}

void ExpItemEntity::UpdateDropItem(std::any value) {
  // Adds to the amount instead of replacing it, and only for a value that is exactly an int32_t.
  // The sum goes into the shared record, so the manager's record of the orb shows it too.
  if (const auto* amount = std::any_cast<int32_t>(&value); amount && expData) expData->exp += *amount;
}

void ExpItemEntity::Remove() {
  if (EntityManager* manager = EntityManager::instance) manager->RemoveEX(this);
}

void ExpItemEntity::Effect(RoleEntity* hero) {
  hero->UpdateExperience(expData ? expData->exp : 0);
  PlayClip("经验球拾取");
}

void GoldItemEntity::Effect(RoleEntity* hero) {
  if (LevelManager* level = LevelManager::instance) {
    float gold = static_cast<float>(Row(record).gold) * hero->_goldAddition;
    // The fraction is dropped: 5 gold with an addition of 1.25 gives 6.25, and 6 is credited.
    level->SetGoldNum(level->goldNum() + static_cast<int32_t>(std::trunc(gold)));
  }
  hero->ShowPickUpEffect();
  PlayClip("金币拾取");
}

void BloodBagItemEntity::Effect(RoleEntity* hero) {
  hero->Recover(Row(record).recoverHP);
  hero->ShowPickUpEffect();
}

void TimeGreezeItemEntity::Effect(RoleEntity* hero) {
  float duration = Row(record).duration;
  engine::Vector3 at = hero->transform->position();
  // The query answers normal enemies only; the freeze is forced past the rows that
  // cannot be frozen.
  for (engine::Transform* node : Entity::GetTargetAround(at, kRadius, "Enemy")) {
    if (auto* view = node->gameObject()->GetComponentInChildren<EntityUI>()) view->Frozen(duration, true);
  }
  if (LevelManager* level = LevelManager::instance) ShowEffect("TimeStop", at, level->EffectNode.Get(), 1);
  hero->ShowPickUpEffect();
  PlayClip("时间冻结");
}

void ExperienceAbsorberItemEntity::Effect(RoleEntity* hero) {
  if (EntityManager* manager = EntityManager::instance) manager->AbsorbExp();
  hero->ShowPickUpEffect();
  PlayClip("经验吸收器拾取");
}

void GoldCoinAbsorberItemEntity::Effect(RoleEntity* hero) {
  if (EntityManager* manager = EntityManager::instance) manager->AbsorbGold();
  hero->ShowPickUpEffect();
  PlayClip("金币吸收器拾取");
}

void PowerItemEntity::Effect(RoleEntity* hero) {
  const data::Table::LevelPropsDefine& row = Row(record);
  if (EquipmentManager* loadout = EquipmentManager::instance) {
    data::Table::GeneralSkillDefine bonus{};
    // For this kind the row's recoverHP column holds the cooldown bonus and damage the attack
    // bonus; no health is restored.
    bonus.cdBonus = row.recoverHP;
    bonus.attackBonus = row.damage;
    loadout->AddTempBouns(row.duration, bonus);
  }
  // Immunity, the bonus and the attached effect all take the same duration from the row, so
  // changing it there keeps them in step.
  hero->SetDamageImmune(row.duration);
  hero->AttachedEffect("SuperMan", 0, row.duration);
  hero->ShowPickUpEffect();
  PlayClip("神力拾取");
}

// Each kind's per-frame step.
template <class Kind>
class PickupUpdate : public framework::UpdateSystem<Kind> {
 public:
  // Kind is the concrete class, so this reaches the non-virtual Update it inherits from
  // MovingDropItemEntity.
  void Update(Kind* self) override { self->Update(); }
};
// Each kind gets a named class of its own, which KERNEL_SYSTEM then registers. A new flying kind
// needs such a class, its registration and a type registration as well.
class ExpItemEntityUpdate : public PickupUpdate<ExpItemEntity> {};
class GoldItemEntityUpdate : public PickupUpdate<GoldItemEntity> {};
class BloodBagItemEntityUpdate : public PickupUpdate<BloodBagItemEntity> {};
class TimeGreezeItemEntityUpdate : public PickupUpdate<TimeGreezeItemEntity> {};
class ExperienceAbsorberItemEntityUpdate : public PickupUpdate<ExperienceAbsorberItemEntity> {};
class GoldCoinAbsorberItemEntityUpdate : public PickupUpdate<GoldCoinAbsorberItemEntity> {};
class PowerItemEntityUpdate : public PickupUpdate<PowerItemEntity> {};
KERNEL_SYSTEM(ExpItemEntityUpdate);
KERNEL_SYSTEM(GoldItemEntityUpdate);
KERNEL_SYSTEM(BloodBagItemEntityUpdate);
KERNEL_SYSTEM(TimeGreezeItemEntityUpdate);
KERNEL_SYSTEM(ExperienceAbsorberItemEntityUpdate);
KERNEL_SYSTEM(GoldCoinAbsorberItemEntityUpdate);
KERNEL_SYSTEM(PowerItemEntityUpdate);

VESK_REGISTER_TYPE(ExpItemEntity, MovingDropItemEntity);
VESK_REGISTER_TYPE(GoldItemEntity, MovingDropItemEntity);
VESK_REGISTER_TYPE(BloodBagItemEntity, MovingDropItemEntity);
VESK_REGISTER_TYPE(TimeGreezeItemEntity, MovingDropItemEntity);
VESK_REGISTER_TYPE(ExperienceAbsorberItemEntity, MovingDropItemEntity);
VESK_REGISTER_TYPE(GoldCoinAbsorberItemEntity, MovingDropItemEntity);
VESK_REGISTER_TYPE(PowerItemEntity, MovingDropItemEntity);

}  // namespace battle
