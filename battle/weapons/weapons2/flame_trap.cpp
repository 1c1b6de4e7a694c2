/*
 * Carries a flame trap from weapon to meteor to fire field, each stage popping the next from a
 * pool. The weapon's timers call CreatAmmo, which places a meteor on its target and arms it with
 * the weapon and the ball's start. The meteor's Update drives the fall and the explosion, then
 * spawns a field and hands it the same weapon. Both kinds of field share BurnStep, which counts
 * down to the next burn and to the end of the field's life. Objects are reused, so SetData has to
 * reset the state of the previous use before Update runs.
 */
#include "battle/weapons/weapons2/flame_trap.h"

#include <algorithm>
#include <string>

#include "battle/entity/enemy_entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons2/weapon_spawn.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/templates/serialized_field.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"

namespace battle {

using engine::Vector3;

namespace {

constexpr float kLaunchGap = 0.5f;
constexpr float kBurnGap = 0.5f;
// Both times count from the impact. The field delay has to stay below the meteor's life, because
// the meteor spawns the field itself and stops once it is back in its pool.
constexpr float kFieldDelay = 0.2f;
constexpr float kMeteorLife = 1;

// A picture the prefab leaves unset is skipped.
void Show(const engine::Ref<engine::GameObject>& g, bool visible) {
  if (g) g->SetActive(visible);
}

// Every normal enemy within the field's base radius × the attack range takes the
// weapon's damage, with no knockback and no slow.
void BurnAround(EquipAmmoBaseLogic* field, const engine::Ref<engine::CircleCollider2D>& sphere) {
  ActiveSkillBase* weapon = field->data.Get();
  EquipAmmoBaseRef* view = field->baseViewRef.Get();
  if (!weapon || !view || !sphere) return;
  // The collider only supplies a number here; the targets come from the query below. A radius of 2
  // with an attack range of 1.5 burns out to 3 units.
  float radius = sphere->radius() * weapon->GetAttackRange();
  for (engine::Transform* node : Entity::GetTargetAround(view->transform()->position(), radius, "Enemy")) {
    EntityUI* unit = node->gameObject()->GetComponentInChildren<EntityUI>();
    // Units that are not normal stay in the query result, so they are filtered out here before any
    // damage is worked out.
    if (!unit || !unit->IsNormal()) continue;
    auto* enemy = dynamic_cast<EnemyEntity*>(unit->GetEntity());
    if (!enemy) continue;
    HitDeta hit;
    // Damage depends on the monster type, and an enemy without a definition counts as type 0.
    int32_t type = enemy->_monsterDefine ? static_cast<int32_t>(enemy->_monsterDefine->type) : 0;
    hit.damage = weapon->GetAttack(&field->allTempBouns, type);
    unit->Hit(hit);
  }
}

// One frame of a fire field: at most one burn (the countdown is reset, not added
// to), then its life; true once it went back to its pool.
bool BurnStep(EquipAmmoBaseLogic* field, float& atkCd, const engine::Ref<engine::CircleCollider2D>& sphere) {
  // The qualified name bypasses virtual dispatch. A plain Update() would call the derived Update,
  // which calls BurnStep again without end.
  field->EquipAmmoBaseLogic::Update();
  const float dt = framework::Time::deltaTime();
  atkCd -= dt;
  if (atkCd < 0) {
    // Resetting drops the overshoot: a frame of 1.2 s still burns once, and the next burn is a
    // full 0.5 s away.
    atkCd = kBurnGap;
    BurnAround(field, sphere);
  }
  // Life is checked after the burn, so the field's last frame can still deal damage.
  field->lifeTime -= dt;
  if (field->lifeTime >= 0) return false;
  // Marked as returned before the push, so the flag is already set while the pool handles the
  // object.
  field->isPush = true;
  if (EquipAmmoBaseRef* view = field->baseViewRef.Get()) framework::ObjectPool::TryPush(view->gameObject());
  return true;
}

}  // namespace

// ---- weapon -------------------------------------------------------------------

void EquipmentFlameTrap::Attack() {
  timerIDList.clear();
  const float n = GetProjectileNum();
  for (int i = 0; static_cast<float>(i) < n; ++i) {
    // With n = 3 the meteors launch at 0, 0.5 and 1 s and AttackOver follows at 1.5 s. A
    // fractional n of 2.5 also launches three, but ends the attack at 1.25 s.
    timerIDList.push_back(framework::Timer::Add(static_cast<float>(i) * kLaunchGap, framework::TimerType::Scaled, 0,
                                                nullptr, [this] { CreatAmmo(); }, this));
  }
  // The clamp keeps the delay from going negative, so a count of zero or less launches nothing and
  // ends the attack with no delay.
  timerIDList.push_back(framework::Timer::Add(std::max(n, 0.0f) * kLaunchGap, framework::TimerType::Scaled, 0,
                                              nullptr, [this] { AttackOver(); }, this));
}

void EquipmentFlameTrap::Destroy() {
  // Pending callbacks hold a raw this, so they must not fire once the weapon is gone.
  for (int64_t id : timerIDList) framework::Timer::Cancel(id);
  timerIDList.clear();
}

void EquipmentFlameTrap::CreatAmmo() {
  EquipmentManager* loadout = EquipmentManager::instance;
  EntityUI* hero = player();
  if (!loadout || !hero || resourcesData->prefabs.empty()) return;
  const Vector3 heroAt = hero->transform()->position();
  const Vector3 target = GetRandomPositionOnScreen(heroAt);
  // The meteor object itself stands on the target from the start; only its ball child travels.
  engine::GameObject* g = PopPooled(resourcesData->prefabs[0], target, loadout->ammoObj());
  auto* meteor = g ? g->GetComponent<FlameTrapAmmoFrontRockRef>() : nullptr;
  if (!meteor || !meteor->logic) {
    // An object without the expected view or logic could never run its own return, so it goes
    // straight back.
    if (g) framework::ObjectPool::TryPush(g);
    engine::Debug::LogError("no meteor in the pool " + resourcesData->prefabs[0]);
    return;
  }
  const auto& config = data::ConfigHandle::Config();
  // Border[1] is used as a horizontal offset, with 0 when the config is not there or the list is
  // too short. With an offset of 10, a hero at x = 3 and a target at y = 2, the ball starts at x
  // between 13 and 33 and y between 12 and 32.
  float right = config && config->GetConsts().Border.size() > 1 ? config->GetConsts().Border[1] : 0;
  // The ball comes from above the target and from the right of the hero.
  Vector3 start(heroAt.x + engine::Random::Range(right, right + 20), engine::Random::Range(target.y + 10, target.y + 30),
                0);
  meteor->logic->SetData(this, start, Evolved());
  float r = GetAttackRange();
  g->transform()->SetLocalScale({r, r, r});
}

// ---- meteor -------------------------------------------------------------------

void FlameTrapAmmoFrontRockRef::OnCreate() {
  UIBehaviour::OnCreate();
  // The logic is added once and then kept with the pooled object; the back reference lets it reach
  // the pictures.
  if (!logic) logic = AddComponent<FlameTrapAmmoFrontRockLogic>();
  logic->viewRef = this;
}

void FlameTrapAmmoFrontRockLogic::SetData(ActiveSkillBase* weapon, Vector3 pos, bool advanced) {
  data = weapon;
  time = overTime = 0;
  isCreat = false;
  isAdvanced = advanced;
  FlameTrapAmmoFrontRockRef* view = viewRef.Get();
  if (!view) return;
  if (view->quan) view->quan->transform()->SetLocalScale({0, 0, 0});
  if (view->qiu) {
    // The world position must be set first: the local position read back from it is the start of
    // the path that Update shrinks to zero.
    view->qiu->transform()->SetPosition(pos);
    origin = view->qiu->transform()->localPosition();
  }
  Show(view->quan, true);
  Show(view->qiu, true);
  Show(view->boom, false);
}

void FlameTrapAmmoFrontRockLogic::Update() {
  FlameTrapAmmoFrontRockRef* view = viewRef.Get();
  if (!view) return;
  ActiveSkillBase* weapon = data.Get();
  const float dt = framework::Time::deltaTime();
  time += dt;
  // A fall time of 0 (or no weapon left) explodes at once.
  const float t = time / SpecialProperty(weapon, 0);
  if (t < 1) {
    if (view->quan) view->quan->transform()->SetLocalScale({t, t, t});
    // The ball moves in a straight line to local zero, the meteor's own position. At t = 0.25 the
    // ring has a quarter of its full scale and the ball three quarters of its offset left.
    if (view->qiu) view->qiu->transform()->SetLocalPosition(origin * (1 - t));
    return;
  }
  overTime += dt;
  Show(view->quan, false);
  Show(view->qiu, false);
  Show(view->boom, true);
  if (overTime > kFieldDelay && !isCreat) {
    // Set before the spawn is tried, so a failed attempt is not repeated, with its log, on each
    // later frame.
    isCreat = true;
    // Mixing the row's list with a temporary makes the expression yield a copy, which the const
    // reference keeps alive to the end of the block.
    const auto& prefabs = weapon ? weapon->resourcesData->prefabs : std::vector<std::string>{};
    if (prefabs.size() > 1 && EquipmentManager::instance) {
      engine::GameObject* g =
          PopPooled(prefabs[1], view->transform()->position(), EquipmentManager::instance->ammoObj());
      EquipAmmoBaseLogic* field = nullptr;
      // The two views are unrelated types below EquipAmmoBaseRef, so the flag must agree with the
      // prefab in the weapon's row; otherwise no field is found.
      if (g && isAdvanced) {
        if (auto* ref = g->GetComponent<FlameTrapAdvancedAmmoRef>()) field = ref->logic.Get();
      } else if (g) {
        if (auto* ref = g->GetComponent<FlameTrapAmmoRef>()) field = ref->logic.Get();
      }
      if (field) {
        field->SetData(weapon, 0);
        // The meteor's scale holds the attack range set at launch, and the field's picture takes
        // it over.
        g->transform()->SetLocalScale(view->transform()->localScale());
        PlayClip("火焰陷阱爆炸");
      } else if (g) {
        engine::Debug::LogError("no fire field in the pool " + prefabs[1]);
        framework::ObjectPool::TryPush(g);
      }
    }
  }
  // Comes after the spawn, so even one long frame that passes both 0.2 s and 1 s still leaves a
  // field.
  if (overTime > kMeteorLife) framework::ObjectPool::Push(view->gameObject());
}

// ---- fire fields --------------------------------------------------------------

void FlameTrapAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void FlameTrapAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  // A full gap makes the first burn come half a second after the spawn and clears what a reused
  // field had left.
  atkCd = kBurnGap;
}

void FlameTrapAmmoLogic::Update() {
  if (FlameTrapAmmoRef* view = viewRef.Get()) BurnStep(this, atkCd, view->sphereCollider);
}

void FlameTrapAdvancedAmmoRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
}

void FlameTrapAdvancedAmmoLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  EquipAmmoBaseLogic::SetData(weapon, rotationAngle);
  atkCd = kBurnGap;
}

void FlameTrapAdvancedAmmoLogic::Update() {
  FlameTrapAdvancedAmmoRef* view = viewRef.Get();
  // A true result means the field is already back in its pool, so its scale must not be touched
  // any more.
  if (!view || BurnStep(this, atkCd, view->sphereCollider)) return;
  // Only the picture grows: the burn reads the collider's own radius.
  float grow = SpecialProperty(data.Get(), 1) * framework::Time::deltaTime();
  // The growth is linear: a rate of 0.5 adds 1 to each axis in 2 s, whatever the frame rate.
  view->transform()->SetLocalScale(view->transform()->localScale() + Vector3(grow, grow, grow));
}

VESK_REGISTER_TYPE(EquipmentFlameTrap, ActiveSkillBase);
VESK_REGISTER_TYPE(EquipmentFlameTrapAdvanced, EquipmentFlameTrap);
// The quoted names are the serialized keys of the pictures, so renaming a member does not change
// its key.
VESK_REGISTER_TYPE_WITH(FlameTrapAmmoFrontRockRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "quan", &FlameTrapAmmoFrontRockRef::quan);
  engine::SerializeField(b, "qiu", &FlameTrapAmmoFrontRockRef::qiu);
  engine::SerializeField(b, "boom", &FlameTrapAmmoFrontRockRef::boom);
});
VESK_REGISTER_TYPE(FlameTrapAmmoFrontRockLogic, framework::WorkBehaviour);
VESK_REGISTER_TYPE_WITH(FlameTrapAmmoRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "sphereCollider", &FlameTrapAmmoRef::sphereCollider);
});
VESK_REGISTER_TYPE(FlameTrapAmmoLogic, EquipAmmoBaseLogic);
VESK_REGISTER_TYPE_WITH(FlameTrapAdvancedAmmoRef, EquipAmmoBaseRef, [](auto& b) {
  engine::SerializeField(b, "sphereCollider", &FlameTrapAdvancedAmmoRef::sphereCollider);
});
VESK_REGISTER_TYPE(FlameTrapAdvancedAmmoLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(FlameTrapAmmoFrontRockLogic);
AMMO_LOGIC_UPDATE(FlameTrapAmmoLogic);
AMMO_LOGIC_UPDATE(FlameTrapAdvancedAmmoLogic);

}  // namespace battle
