/*
 * Delays all damage to the end of a hand's life. While the hand follows the hero, its trigger only
 * records enemies in targets, together with the pool generation each had at the touch. When the
 * life runs out, Update strikes those that are still the same enemy, calls Blast at each one that
 * falls, empties the list and returns the hand to its pool. The weapon itself is done as soon as
 * the hands are out.
 */
#include "battle/weapons/weapons1/blasphemy.h"

#include <algorithm>

#include "battle/entity/enemy_entity.h"
#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_tools.h"
#include "battle/weapons/weapons1/weapon_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_mask.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

namespace {

// Seconds the explosion effect stays out of its pool.
constexpr float kBlastTime = 0.5f;

// The pool record of the object a unit view sits on (the view's object or one above).
std::shared_ptr<framework::PoolDetail> PooledObjectOf(engine::GameObject* g) {
  // Climbs from the view to its parents, because the pool knows the object it handed out and the
  // view may sit on a child of it. Null means that no object on the way is out of a pool.
  for (; g; g = g->parent()) {
    if (auto detail = framework::ObjectPool::FindBusy(g)) return detail;
  }
  return nullptr;
}

}  // namespace

void Blasphemy::Attack() {
  CreatAmmo();
  AttackOver();
}

void Blasphemy::CreatAmmo() {
  // Never aims: a random whole start angle.
  const float a0 = GetRotationClosest(0, 0);
  const float n = GetProjectileNum();
  for (int c = 0; static_cast<float>(c) < GetProjectileNum(); ++c) {
    engine::GameObject* g = PopPrefab(*this, 0, AboveHero());
    if (!g) break;
    // Spreads the hands evenly from the random start: three hands stand at a0, a0 + 120 and a0 +
    // 240 degrees.
    g->transform()->SetLocalEulerAngles({0, 0, a0 + 360 / n * static_cast<float>(c)});
    ScaleUniform(g, GetAttackRange());
    if (auto* hand = g->GetComponent<BlasphemyRef>()) hand->logic->SetData(this, 0);
  }
  PlayClip("亵渎之手");
}

bool BlasphemyRef::Target::SameLife() const {
  Entity* unit = entity.Get();
  if (!unit || !unit->isActive) return false;
  // A life of 0 is what a target keeps when no pool record was found at the touch; being active is
  // then the whole test.
  if (life == 0) return true;
  auto detail = pooled.lock();
  // An enemy touched at generation 4 whose object is now at generation 5 is another enemy. A
  // record that no longer exists also counts as a lost life.
  return detail && !detail->isPooled() && detail->generation() == life;
}

void BlasphemyRef::OnCreate() {
  EquipAmmoBaseRef::OnCreate();
  Bind(logic);
  targets.clear();
}

void BlasphemyRef::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || other->gameObject()->layer() != engine::LayerMask::NameToLayer("Enemy")) return;
  EntityUI* view = other->gameObject()->GetComponentInChildren<EntityUI>();
  if (!view || !view->IsNormal()) return;
  Entity* unit = view->GetEntity();
  // Compares the life too, so an old entry does not keep out a new enemy that reuses the same
  // object. Both entries stay in the list, and the old one is skipped at the strike.
  auto touched = [unit](const Target& t) { return t.entity.Get() == unit && t.SameLife(); };
  if (std::any_of(targets.begin(), targets.end(), touched)) return;
  Target target;
  target.entity = unit;
  if (auto detail = PooledObjectOf(view->gameObject())) {
    target.pooled = detail;
    target.life = detail->generation();
  }
  targets.push_back(std::move(target));
}

void BlasphemyLogic::Update() {
  EquipAmmoBaseLogic::Update();
  viewRef->transform()->SetPosition(AboveHero());
  lifeTime -= framework::Time::deltaTime();
  if (lifeTime >= 0) return;
  isPush = true;
  if (ActiveSkillBase* weapon = data.Get()) {
    HitDeta hit;
    // One push direction for the whole hand, the hero's up axis, not the line from the hero to
    // each enemy.
    if (EntityUI* hero = player()) hit.dic = hero->transform()->up();
    hit.repelForce = weapon->configData->distanceKnockback;
    // A copy: a blast may kill another collected enemy, which is then skipped.
    std::vector<BlasphemyRef::Target> targets = viewRef->targets;
    for (const BlasphemyRef::Target& target : targets) {
      // Only the enemy that touched the hand, still alive and in the fight: a dead
      // one is not killed again, a pooled one reused as another enemy is not struck.
      if (!target.SameLife()) continue;
      auto* enemy = dynamic_cast<EnemyEntity*>(target.entity.Get());
      if (!enemy || !enemy->IsNormal()) continue;
      // Worked out per enemy, since the attack depends on the monster type.
      hit.damage = weapon->GetAttack(&allTempBouns, MonsterTypeOf(*enemy));
      enemy->Hit(hit);
      if (!enemy->IsNormal()) Blast(enemy->transform ? enemy->transform->position() : engine::Vector3(0, 0, 0));
    }
  }
  // The hand is reused from the pool, so its next life must start with no targets.
  viewRef->targets.clear();
  framework::ObjectPool::TryPush(viewRef->gameObject());
}

void BlasphemyLogic::Blast(engine::Vector3 point) {
  ActiveSkillBase* weapon = data.Get();
  if (!weapon) return;
  const float rangeBonus = EquipmentManager::instance ? EquipmentManager::instance->allBouns.attackRangeBonus : 0;
  // A property of 2 with a range bonus of 0.5 gives 3. The same radius scales the effect and
  // bounds the search, so what is seen is what hurts.
  const float radius = SpecialProperty(*weapon, 0) * (1 + rangeBonus);
  if (engine::GameObject* blast = PopPrefab(*weapon, 1, point)) {
    ScaleUniform(blast, radius);
    framework::ObjectPool::DelayPush(blast, kBlastTime);
  }
  for (engine::Transform* node : Entity::GetTargetAround(point, radius, "Enemy")) {
    EnemyEntity* enemy = NormalEnemy(UnitViewOn(node));
    if (!enemy) continue;
    HitDeta hit;
    hit.damage = weapon->GetAttack(&allTempBouns, MonsterTypeOf(*enemy));
    // The result is not checked as in Update, so an enemy killed by a blast does not explode in
    // turn.
    enemy->Hit(hit);
  }
  PlayClip("亵渎之手爆炸");
}

VESK_REGISTER_TYPE(Blasphemy, ActiveSkillBase);
VESK_REGISTER_TYPE(BlasphemyRef, EquipAmmoBaseRef);
VESK_REGISTER_TYPE(BlasphemyLogic, EquipAmmoBaseLogic);
AMMO_LOGIC_UPDATE(BlasphemyLogic);

}  // namespace battle
