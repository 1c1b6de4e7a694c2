#pragma once
// The sample weapon the loadout's tests and the battle frame benchmark fire: a gun
// that shoots a fan of straight shots at the nearest enemy (or along the hero's
// facing); each shot keeps to the screen, bouncing off its edges, hits the first
// enemy it meets and goes back to its pool, or runs out after the weapon's duration.
// It is written the way a weapon family is written.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "battle/equip/active_skill_base.h"
#include "battle/equip/equip_ammo_base.h"
#include "data/tables/config.h"
#include "engine/templates/template.h"

namespace vesk_test {

class SampleGun : public battle::ActiveSkillBase {
 public:
  void Attack() override;
  void CreatAmmo();
};

class SampleAmmoLogic;

class SampleAmmoRef : public battle::EquipAmmoBaseRef {
 public:
  engine::Ref<SampleAmmoLogic> logic;
  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void HitCall(battle::EntityUI* target);
};

class SampleAmmoLogic : public battle::EquipAmmoBaseLogic {
 public:
  engine::Ref<SampleAmmoRef> viewRef;
  void Update() override;
};

// The shot's object template: the view, a trigger circle of radius 0.25, dicType 1
// (pushed away from the shot).
extern const char* const kSampleAmmoTemplate;

// Rows of sample guns of these resource ids, in place of any rows of those ids:
// three levels each with attack 10 per level, cd 1, duration 2, speed 6, one shot
// and knockback 0.5, aimed at the nearest enemy. The indexes are built again.
void AddSampleGunRows(data::Table::Config& tables, std::initializer_list<int32_t> ids);
// The shot's pool "SampleAmmo"; the template must outlive the pool.
std::shared_ptr<engine::Template> MakeSampleAmmoPool();

}  // namespace vesk_test
