/*
 * One attack pops a whole fan of blades at the hero, readies each through the virtual ArmBlade,
 * then turns and scales it. The two forms use separate view and logic types but share one flight,
 * FlyBlade, which reads isBack to choose between the outward leg and the way home. The screen's
 * edge sets isBack for both forms; the normal blade's hits can set it as well. SetData must run on
 * each launch, because the logic objects come back from the pool with the state of their last
 * flight.
 */
#include "battle/weapons/weapons3/shuriken.h"

#include <cmath>

#include "battle/entity/entity_ui.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons3/weapon_kit.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/pool/object_pool.h"

namespace battle {

using namespace weapons3;

void EquipmentShuriken::Attack() { CreatAmmo(); }

void EquipmentShuriken::CreatAmmo() {
  const float aim = Aim(*this);
  // The count is compared as a float, so a fraction adds a blade: 2.5 gives the indices 0, 1 and
  // 2.
  for (int32_t i = 0; static_cast<float>(i) < GetProjectileNum(); ++i) {
    engine::GameObject* blade = PopObject(*this, 0, HeroPosition());
    if (!blade) break;
    // An object without this form's view and logic stops the fan, but the clip and AttackOver
    // below still run, so the cooldown restarts even then.
    if (!ArmBlade(blade)) {
      ReportMissingView(blade, Prefab(*this, 0));
      break;
    }
    SetRotation(blade, GetOffsetRotation(aim, i, 10));
    SetScale(blade, GetAttackRange());
  }
  PlayClip("手里剑");
  AttackOver();
}

bool EquipmentShuriken::ArmBlade(engine::GameObject* blade) {
  auto* view = blade->GetComponent<ShurikenAmmoRef>();
  if (!view || !view->logic) return false;
  view->logic->SetData(this, 0);
  return true;
}

// The advanced view is a separate type, not derived from the normal one, so the base version would
// find no component on these blades.
bool EquipmentShurikenAdvanced::ArmBlade(engine::GameObject* blade) {
  auto* view = blade->GetComponent<ShurikenAdvancedAmmoRef>();
  if (!view || !view->logic) return false;
  view->logic->SetData(this, 0);
  return true;
}

namespace {

// Out along the blade's up axis until it leaves the screen, then straight back to
// the hero (without turning); home within 1 unit of the hero.
template <class Logic>
void FlyBlade(Logic& blade) {
  // The view is reached through the base reference because the two logics have viewRef members of
  // different types.
  EquipAmmoBaseRef* view = blade.baseViewRef.Get();
  if (!view) return;
  if (!blade.isBack) {
    blade.MoveForward();
    // The frame that crosses the edge ends here; the way home starts with the next update.
    if (BoundaryDetection(view->transform()->position())) blade.isBack = true;
    return;
  }
  EntityUI* hero = blade.player();
  if (hero) blade.MoveTarget(hero->transform());
  // Measured after this frame's move, so a blade that has just come within 1 unit is pooled in the
  // same frame. With no hero to return to, it is pooled at once.
  if (!hero || glm::length(hero->transform()->position() - view->transform()->position()) < 1) {
    blade.isPush = true;
    framework::ObjectPool::Push(view->gameObject());
  }
}

}  // namespace

void ShurikenAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void ShurikenAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) {
  HitCheck(other, logic.Get(), [this](EntityUI* target) { HitCall(target); });
}

void ShurikenAmmoRef::HitCall(EntityUI* /*target*/) {
  ShurikenAmmoLogic* l = logic.Get();
  if (!l) return;
  l->penetrateNum -= 1;
  // The test is below zero, not at zero: with a count of 2, the first two hits leave 1 and 0, and
  // the third gives -1 and turns the blade.
  if (l->penetrateNum < 0) l->isBack = true;
}

void ShurikenAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  // A reused blade still has isBack set from its last return; left so, it would start on the way
  // home beside the hero and be pooled at once.
  isBack = false;
  // The fraction is dropped, so 2.9 counts as 2.
  penetrateNum = weapon ? static_cast<int32_t>(std::trunc(Special(*weapon, 0))) : 0;
}

void ShurikenAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  FlyBlade(*this);
}

void ShurikenAdvancedAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void ShurikenAdvancedAmmoRef::OnTriggerEnter2D(engine::Collider2D* other) { HitCheck(other, logic.Get()); }

void ShurikenAdvancedAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  isBack = false;
}

void ShurikenAdvancedAmmoLogic::Update() {
  EquipAmmoBaseLogic::Update();
  FlyBlade(*this);
}

VESK_REGISTER_TYPE(EquipmentShuriken, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentShurikenAdvanced, EquipmentShuriken);
VESK_REGISTER_TYPE(ShurikenAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(ShurikenAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE(ShurikenAdvancedAmmoRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(ShurikenAdvancedAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(ShurikenAmmoLogic);
AMMO_LOGIC_UPDATE(ShurikenAdvancedAmmoLogic);

}  // namespace battle
