/*
 * Moves pooled projectiles and turns their trigger contacts into hits. A contact passes through
 * HitCheck or HitBounce to Hit, which asks the weapon for damage, adding the projectile's own
 * timed bonuses, and pushes the enemy along the direction dicType selects. SetData has to run at
 * each firing: it links the weapon and lets contacts hit again. HitBounce and EdgeEjection both
 * rewrite the shared heading, but only EdgeEjection also turns the object to it.
 */
#include "battle/equip/equip_ammo_base.h"

#include <cmath>
#include <vector>

#include "battle/entity/enemy_entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/equip/battle_hero.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/templates/serialized_field.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"

namespace battle {

using engine::Vector3;

namespace {

// The enemy a weapon may hit through this view: alive, moving and on screen.
EnemyEntity* NormalEnemy(EntityUI* view) {
  if (!view || !view->IsNormal()) return nullptr;
  // The cast turns away units that are not enemies, such as the hero.
  return dynamic_cast<EnemyEntity*>(view->GetEntity());
}

EntityUI* UnitOn(engine::Collider2D* other) {
  return other ? other->gameObject()->GetComponent<EntityUI>() : nullptr;
}

int Jitter() { return engine::Random::Range(-5, 5); }

}  // namespace

// ---- view ---------------------------------------------------------------------

void EquipAmmoBaseRef::Hit(EntityUI* target, EquipAmmoBaseLogic* logic, const HitCall& hitCall) {
  EnemyEntity* enemy = NormalEnemy(target);
  ActiveSkillBase* weapon = logic ? logic->data.Get() : nullptr;
  // A projectile can outlive its weapon; the contact then does nothing.
  if (!enemy || !weapon) return;
  HitDeta hit;
  int32_t type = enemy->_monsterDefine ? static_cast<int32_t>(enemy->_monsterDefine->type) : 0;
  hit.damage = weapon->GetAttack(&logic->allTempBouns, type);
  hit.repelForce = weapon->configData->distanceKnockback;
  Vector3 direction(0, 0, 0);
  switch (dicType) {
    case DicType::子弹朝向:
      direction = transform()->localRotation() * Vector3(0, 1, 0);
      break;
    case DicType::子弹中心:
      direction = target->transform()->position() - transform()->position();
      break;
    case DicType::角色中心:
      if (EntityUI* hero = HeroView()) direction = target->transform()->position() - hero->transform()->position();
      break;
  }
  // Normalising drops the distance, so the push strength rests on repelForce alone: an offset of
  // (3, 4) becomes (0.6, 0.8).
  hit.dic = engine::Vector3Normalized(direction);
  target->Hit(hit);
  if (hitCall) hitCall(target);
}

void EquipAmmoBaseRef::HitCheck(engine::Collider2D* other, EquipAmmoBaseLogic* logic, const HitCall& hitCall) {
  if (!logic || logic->isPush) return;
  Hit(UnitOn(other), logic, hitCall);
}

void EquipAmmoBaseRef::HitBounce(engine::Collider2D* other, EquipAmmoBaseLogic* logic, const HitCall& hitCall) {
  if (!logic || logic->isPush) return;
  EntityUI* target = UnitOn(other);
  // Tested here as well as in Hit, because a contact with anything else must not turn the
  // projectile.
  if (!NormalEnemy(target)) return;
  engine::Bounds bounds = other->bounds();
  Vector3 c = bounds.ClosestPoint(transform()->position());
  Vector3 o = other->transform()->position();
  float h = bounds.extents.y * other->transform()->lossyScale().y;
  float& angle = logic->_rotationAngle;
  // Contact on a flank mirrors left and right: heading 270 (left) against the right flank becomes
  // 360 − 270 = 90.
  if (std::fabs(c.y - o.y) < h) {
    angle = (c.x > o.x ? 360.0f : 0.0f) - angle;
  } else {
    // Contact above or below mirrors up and down: heading 135 (down right) on the top becomes 180
    // − 135 = 45 (up right).
    angle = (c.y > o.y ? 180.0f : -180.0f) - angle;
  }
  angle += static_cast<float>(Jitter());
  Hit(target, logic, hitCall);
}

VESK_REGISTER_TYPE_WITH(EquipAmmoBaseRef, framework::UIBehaviour,
                        [](auto& b) { engine::SerializeField(b, "dicType", &EquipAmmoBaseRef::dicType); });

// ---- logic --------------------------------------------------------------------

void EquipAmmoBaseLogic::SetData(ActiveSkillBase* weapon, float rotationAngle) {
  data = weapon;
  isPush = false;
  _rotationAngle = rotationAngle;
  // Read once at firing; later changes to the weapon's duration do not alter this count.
  lifeTime = weapon ? weapon->GetDuration() : 0;
  tempBounsList.clear();
  tempBounsTimer.clear();
  allTempBouns = BonusRow{};
}

void EquipAmmoBaseLogic::Update() {
  if (tempBounsTimer.empty()) return;
  float dt = framework::Time::deltaTime();
  bool ended = false;
  for (auto it = tempBounsTimer.begin(); it != tempBounsTimer.end();) {
    it->second -= dt;
    if (it->second < 0) {
      // The row goes first: its name is the key inside the timer entry erased next.
      tempBounsList.erase(it->first);
      it = tempBounsTimer.erase(it);
      ended = true;
    } else {
      ++it;
    }
  }
  // One new sum covers however many bonuses ended in this frame.
  if (ended) RefreshBonus();
}

void EquipAmmoBaseLogic::OnPooled() {
  tempBounsList.clear();
  tempBounsTimer.clear();
  allTempBouns = BonusRow{};
  framework::WorkBehaviour::OnPooled();
}

float EquipAmmoBaseLogic::Speed() const {
  ActiveSkillBase* weapon = data.Get();
  return weapon ? weapon->GetProjectileSpeed(&allTempBouns) : 0;
}

void EquipAmmoBaseLogic::MoveForward() {
  EquipAmmoBaseRef* view = baseViewRef.Get();
  if (!view) return;
  // In Self space the object's rotation steers the flight; changing _rotationAngle alone does not
  // bend the path.
  view->transform()->Translate(Vector3(0, Speed() * framework::Time::deltaTime(), 0), engine::Space::Self);
}

void EquipAmmoBaseLogic::MoveTarget(engine::Transform* target) {
  if (target) MoveTarget(target->position());
}

void EquipAmmoBaseLogic::MoveTarget(Vector3 endPoint) {
  EquipAmmoBaseRef* view = baseViewRef.Get();
  if (!view) return;
  engine::Transform* t = view->transform();
  Vector3 v = endPoint - t->position();
  // Movement stays in the plane: a depth difference neither counts as distance nor shifts the
  // projectile.
  v.z = 0;
  float d = glm::length(v);
  // The threshold avoids dividing by zero at the target. With offset (3, 4), speed 10 and a 0.02 s
  // frame, the step is (0.12, 0.16).
  if (d > 0.00001f) t->SetPosition(t->position() + v / d * (Speed() * framework::Time::deltaTime()));
}

void EquipAmmoBaseLogic::EdgeEjection() {
  EquipAmmoBaseRef* view = baseViewRef.Get();
  engine::Camera* camera = framework::SceneManager::BaseCamera();
  if (!camera) camera = engine::Camera::main();
  if (!view || !camera) return;
  engine::Transform* t = view->transform();
  Vector3 p = camera->WorldToScreenPoint(t->position());
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (p.x < 0 || p.x > width) {
    // Heading 90 past the right edge becomes 360 − 90 = 270; heading −90 past the left becomes 90,
    // before jitter.
    _rotationAngle = (_rotationAngle > 0 ? 360.0f : 0.0f) - _rotationAngle + static_cast<float>(Jitter());
  }
  // A corner reflects twice: this test sees the heading the first one left.
  if (p.y < 0 || p.y > height) {
    // Heading 45 past the top becomes 180 − 45 = 135, and −45 becomes −135, before jitter.
    _rotationAngle = (_rotationAngle > 0 ? 180.0f : -180.0f) - _rotationAngle + static_cast<float>(Jitter());
  }
  p.x = engine::Mathf::Clamp(p.x, 0.0f, width);
  p.y = engine::Mathf::Clamp(p.y, 0.0f, height);
  Vector3 world = camera->ScreenToWorldPoint(p);
  world.z = 0;
  t->SetPosition(world);
  t->SetRotation(engine::QuaternionEuler(0, 0, -_rotationAngle));
}

void EquipAmmoBaseLogic::AddTempBouns(const std::string& name, float time, const BonusRow& row) {
  auto it = tempBounsTimer.find(name);
  // With 3 seconds left, an offer of 2 changes neither time nor row, while 5 replaces both; times
  // are not added up.
  if (it == tempBounsTimer.end() || time > it->second) {
    tempBounsTimer[name] = time;
    tempBounsList[name] = row;
  }
  RefreshBonus();
}

void EquipAmmoBaseLogic::RefreshBonus() {
  BonusRow sum{};
  // Summed from zero instead of subtracting ended rows, so no rounding error builds up.
  for (const auto& [name, row] : tempBounsList) AddBonus(sum, row);
  allTempBouns = sum;
}

EntityUI* EquipAmmoBaseLogic::player() const { return HeroView(); }

VESK_REGISTER_TYPE(EquipAmmoBaseLogic, framework::WorkBehaviour);

}  // namespace battle
