/*
 * Runs the hero: it builds the stats from the combined role data and the loadout's bonuses, steers
 * by joystick events, and in each battle frame counts down timers, collects pickups and recovers
 * health. Initial must run first, since it sets the transform, animation and stats that the rest
 * read. IsNormal gates hits, healing, pickups and steering, so a dead hero ignores them. Hit and
 * Recover change the health and refresh the blood bar themselves.
 */
#include "battle/entity/role_entity.h"

#include <algorithm>
#include <cmath>

#include "battle/entity/entity_ui.h"
#include "battle/equip/equipment_manager.h"
#include "battle/input/joystick.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "battle/pickups/drop_out_item.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/device/player_prefs.h"
#include "framework/core/systems.h"
#include "framework/pool/object_pool.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"

namespace battle {

using engine::Vector3;

void RoleEntity::Initial(std::any data, EntityUI* view, int32_t atkType, Vector3 direction) {
  Entity::Initial(std::move(data), view, atkType, direction);
  engine::GameObject* hero = view->gameObject();
  characterAnimation = hero->GetComponentInChildren<engine::SpriteCharacterAnimation>(true);
  // Needs characterAnimation from the line above, since EnterState plays the idle animation
  // through it.
  SwitchState(EntityState::Idle);
  _skinnedMeshRenderers.clear();
  for (auto* r : hero->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) _skinnedMeshRenderers.emplace_back(r);
  int32_t use = data::RoleHandle::GetUseRole();
  const auto& config = data::ConfigHandle::Config();
  _roleConfig = config ? config->GetRoleByid(use) : nullptr;
  if (auto combined = data::RoleHandle::GetRoleCombineData(use)) {
    roleCombineData = std::move(*combined);
  } else {
    engine::Debug::LogError("RoleEntity: no combined stats for hero " + std::to_string(use));
    // All stats are zero in this case, which is why the divisions by _maxHp below test for 0.
    roleCombineData = data::RoleCombineData{};
  }
  resurrectionNum = 0;
  // Health starts full, so a stat update that follows keeps the ratio at 1 and a bonus to maximum
  // health arrives filled.
  _hp = _maxHp = static_cast<float>(roleCombineData.hp);
  if (EquipmentManager* loadout = EquipmentManager::instance) {
    loadout->ResetSkill();
    int32_t weapon = _roleConfig ? _roleConfig->defaultWeapon : 0;
    loadout->AddActiveSkill(weapon);
    if (TutorialBattle()) {
      // Together with the call above, the tutorial adds the default weapon nine times.
      for (int i = 0; i < 8; ++i) loadout->AddActiveSkill(weapon);
    }
  } else {
    // Without a loadout the stats still come from the combined row.
    UpdateRoleBaseAttribute();
  }
  // Opened last, since its fill is _hp / _maxHp and the steps above can still change both.
  if (InBattle() && BattleScreens::OpenBloodBar) {
    _bloodBar = BattleScreens::OpenBloodBar(this, view->transform());
    UpdateBloodBar();
  }
}

void RoleEntity::UpdateRoleBaseAttribute() {
  const data::RoleCombineData& r = roleCombineData;
  static const data::Table::GeneralSkillDefine kNone{};
  const data::Table::GeneralSkillDefine& a = EquipmentManager::instance ? EquipmentManager::instance->allBouns : kNone;
  _moveSpeed = r.move * (1 + a.moveSpeedBonus);
  // The flat bonus is added before the proportion applies: base 100, flat 20 and proportion 0.1
  // give 132.
  float maxHp = (1 + a.hPProportion) * static_cast<float>(r.hp + a.hPBonus);
  // Keeps the share of health, not the amount: 50 of 100 becomes 60 when the maximum rises to 120.
  // Coming from a maximum of 0, the hero is filled up.
  _hp = _maxHp > 0 ? _hp / _maxHp * maxHp : maxHp;
  _maxHp = maxHp;
  _armor = static_cast<float>(r.armor + a.armorBonus);
  _pickupRange = r.pickingregion * (1 + a.pickingregionBonus);
  _expAddition = 1 + r.exincreased + a.exincreased;
  _goldAddition = 1 + r.goldincrease + a.goldincrease;
  _liferecovery = r.liferecovery + a.liferecoveryBonus;
}

bool RoleEntity::IsNormal() { return _hp > 0 && _state != EntityState::Death; }

void RoleEntity::EnterState(EntityState state) {
  engine::SpriteCharacterAnimation* animation = characterAnimation.Get();
  if (!animation) return;
  switch (state) {
    case EntityState::Idle:
      animation->PlayAnimation(0);
      break;
    case EntityState::Move:
      animation->PlayAnimation(1);
      break;
    case EntityState::Attack:
      animation->PlayAnimation(_atkType);
      break;
    case EntityState::Death:
      animation->PlayAnimation(2);
      break;
    default:
      break;
  }
}

void RoleEntity::Update() {
  if (!InBattle()) return;
  float dt = framework::Time::deltaTime();
  _damageImmuneTime -= dt;
  recoveryCD -= dt;
  GetExpItem();
  if (recoveryCD < 0) {
    // Restarts at the full period whatever the overshoot, so one long frame brings one recovery,
    // not several.
    recoveryCD = kRecoveryPeriod;
    Recover(_liferecovery);
  }
  if (decelerationTime > 0) decelerationTime -= dt;
}

void RoleEntity::InitialJoystick(Joystick* joystick) {
  // Takes the listeners off the former stick first; otherwise it would go on steering the hero as
  // well. A null argument only detaches.
  if (Joystick* old = _joystick.Get()) {
    old->JoystickTouchUp.RemoveListener(stickListeners_[0]);
    old->JoystickTouching.RemoveListener(stickListeners_[1]);
    old->JoystickTouchDown.RemoveListener(stickListeners_[2]);
  }
  _joystick = joystick;
  if (!joystick) return;
  joystick->mode = engine::PlayerPrefs::GetInt("摇杆方式", 1) == 0 ? Joystick::Mode::Always : Joystick::Mode::ClickFllow;
  joystick->Init(framework::SceneManager::UICamera());
  joystick->UpdateSize(500, 250);
  engine::Ref<RoleEntity> self = this;
  stickListeners_[0] = joystick->JoystickTouchUp.AddListener([self] {
    // The listener holds a reference and tests it, so a stick that outlives the hero calls
    // nothing.
    if (self) self->JoystickTouchUp();
  });
  stickListeners_[1] = joystick->JoystickTouching.AddListener([self] {
    if (self) self->JoystickTouching();
  });
  stickListeners_[2] = joystick->JoystickTouchDown.AddListener([self] {
    if (self) self->JoystickTouchDown();
  });
}

void RoleEntity::JoystickTouchDown() {
  if (IsNormal()) SwitchState(EntityState::Move);
}

void RoleEntity::JoystickTouchUp() {
  if (IsNormal()) SwitchState(EntityState::Idle);
}

void RoleEntity::JoystickTouching() {
  if (Joystick* joystick = _joystick.Get()) {
    // The stick's rotation turns about the vertical axis: its angle is the heading.
    float heading = engine::QuaternionToEuler(joystick->quaternion).y;
    JoystickTouching(heading);
  }
}

void RoleEntity::JoystickTouching(float heading) {
  if (!IsNormal()) return;
  _lastRotation = -heading;
  float rad = heading * engine::Mathf::Deg2Rad;
  // Heading 0 is up and 90 is right: (sin, cos) gives (0, 1) and (1, 0).
  engine::Vector2 d(std::sin(rad), std::cos(rad));
  float speed = _moveSpeed * (decelerationTime > 0 ? decelerationFactor : 1);
  engine::Transform* t = transform.Get();
  engine::Vector2 p(t->position());
  // The point 10 units ahead only sets the direction; the step is speed times frame time, so speed
  // 5 over 0.02 s moves 0.1 units.
  engine::Vector2 next = engine::Vector2MoveTowards(p, p + 10.0f * d, speed * framework::Time::deltaTime());
  t->SetPosition(Vector3(next, 0));
  if (t->childCount() > 0) {
    engine::Transform* body = t->GetChild(0);
    Vector3 scale = body->localScale();
    // Right-hand headings mirror the body: heading 90 gives -90 and a negative x scale, heading
    // 270 gives -270 and a positive one. Taking the absolute value first keeps repeated calls from
    // flipping it back and forth.
    bool right = _lastRotation > -180 && _lastRotation < 0;
    scale.x = right ? -std::fabs(scale.x) : std::fabs(scale.x);
    body->SetLocalScale(scale);
  }
}

void RoleEntity::GetExpItem() {
  if (!IsNormal()) return;
  // While this store entry is held, a radius of 100000 replaces the pickup range.
  float radius = data::StoreHandle::GetHaveYK(data::Table::StoreType::YueKa1) ? 1e5f : _pickupRange;
  Vector3 at = transform->position();
  Vector3 above = at + Vector3(0, 1, 0);
  // The query returns a vector of its own, so collecting an item may start another query without
  // disturbing this loop.
  for (DropOutItemEntity* item : GetTargetClosestDropOutItmes(at, radius, "DropOutItem")) {
    // A chest is opened only close by, whatever the pickup range.
    if (item->dropOutItemType == data::Table::LevelPropType::Box &&
        (!item->transform || glm::distance(item->transform->position(), above) >= 1.7f)) {
      continue;
    }
    item->GetDropItem(this);
  }
}

void RoleEntity::Hit(HitDeta hit) {
  if (!InBattle() || !IsNormal()) return;
  // A charged amulet fires on any hit, also while the hero is immune.
  if (EquipmentManager::instance) EquipmentManager::instance->Amulet();
  if (_damageImmuneTime > 0) return;
  // Armor never absorbs a hit whole: against armor 5, damage 12 takes 7 and damage 3 still takes
  // 1.
  _hp -= std::max(hit.damage - _armor, 1.0f);
  UpdateBloodBar();
  ShowHitMaterial();
  ShowHitEffect("BloodExplosionRound", 2);
  // A running slow is neither replaced nor extended.
  if (decelerationTime <= 0) {
    decelerationTime = hit.decelerationTime;
    decelerationFactor = hit.decelerationFactor;
  }
  // Checked last, so the bar already shows the loss when the hero dies.
  if (_hp <= 0) Death();
}

void RoleEntity::Recover(float amount) {
  if (amount <= 0 || !IsNormal()) return;
  _hp = std::min(_hp + amount, _maxHp);
  UpdateBloodBar();
  // The strike and the text use the amount asked for, not what fitted under the maximum: at 95 of
  // 100, a recovery of 10 adds 5 health but strikes with 10.
  if (_roleConfig && _roleConfig->id == 7) HealingStrike(amount);
  if (amount >= 1 && InBattle()) {
    PlayClip("生命回复");
    ShowDamageText(std::trunc(amount), transform->position(), 2);
  }
  ShowRecoverEffect();
}

void RoleEntity::HealingStrike(float amount) {
  auto combined = data::RoleHandle::GetRoleCombineData(7);
  if (!combined || combined->attributeValue.size() < 2) return;
  float radius = combined->attributeValue[1];
  HitDeta strike;
  strike.damage = combined->attributeValue[0] * amount;
  // The damage is the first attribute times the healing, plus 1000 while passTime is under 10:
  // factor 2 and healing 5 give 10, or 1010.
  if (InBattle() && LevelManager::instance && LevelManager::instance->passTime < 10) strike.damage += 1000;
  for (engine::Transform* node : GetTargetAround(transform->position(), radius, "Enemy")) {
    EntityUI* view = node->gameObject()->GetComponentInChildren<EntityUI>();
    if (Entity* enemy = view ? view->GetEntity() : nullptr) enemy->Hit(strike);
  }
  AttachedEffect("回血攻击", 0, 0.3f, radius);
}

void RoleEntity::RepelAround(float radius) {
  Vector3 centre = transform->position() + Vector3(0, 1, 0);
  for (engine::Transform* node : GetTargetAround(centre, radius, "Enemy")) {
    // Away from the circle's centre, back to its rim in about 0.3 s.
    Vector3 away = node->position() - centre;
    // The distance left to the rim: with radius 3 and an enemy 1 away it is 2, covered at about
    // 6.7 units per second. An enemy whose node lies on or beyond the rim, with only its collider
    // reaching in, is left alone.
    float push = radius - glm::length(away);
    if (push <= 0) continue;
    EntityUI* view = node->gameObject()->GetComponentInChildren<EntityUI>();
    if (Entity* enemy = view ? view->GetEntity() : nullptr) enemy->Repel(push * engine::Vector3Normalized(away), push / 0.3f);
  }
}

void RoleEntity::UpdateBloodBar() {
  if (_bloodBar && BattleScreens::UpdateBloodBar) {
    BattleScreens::UpdateBloodBar(_bloodBar.Get(), _maxHp > 0 ? _hp / _maxHp : 0);
  }
}

void RoleEntity::ShowHitMaterial() {
  auto flash = [this](int on) {
    for (auto& r : _skinnedMeshRenderers) {
      if (!r) continue;
      engine::MaterialPropertyBlock block;
      // The renderer's current block is read first, so that writing it back changes _Hit alone.
      r->GetPropertyBlock(block);
      block.SetInt("_Hit", on);
      r->SetPropertyBlock(block);
    }
  };
  flash(1);
  // Tied to the hero: a battle that ends within the 200 ms drops it.
  framework::Timer::Add(0.2f, framework::TimerType::Scaled, 0, nullptr, [flash] { flash(0); }, this);
}

void RoleEntity::ShowHitEffect(const std::string& name, float pushTime) {
  if (LevelManager* level = LevelManager::instance) {
    ShowEffect(name, transform->position() + Vector3(0, 1, 0), level->EffectNode.Get(), pushTime);
  }
}

void RoleEntity::ShowDamageText(float damage, Vector3 point, int32_t type) {
  if (BattleScreens::ShowBloodFont) BattleScreens::ShowBloodFont(damage, point, type);
}

void RoleEntity::ShowRecoverEffect() { ShowHitEffect("AddHealth", 0.6f); }

void RoleEntity::ShowPickUpEffect() {
  if (LevelManager* level = LevelManager::instance) {
    ShowEffect("PickUp", transform->position(), level->EffectNode.Get(), 0.4f);
  }
}

// The effect is popped under the hero's own node instead of the level's EffectNode, so it follows
// the hero until it is returned after pushTime.
void RoleEntity::AttachedEffect(const std::string& name, float rise, float pushTime, float scale) {
  engine::Transform* hero = transform.Get();
  if (engine::GameObject* effect = PopPooled(name, hero->position() + Vector3(0, rise, 0), hero)) {
    effect->transform()->SetLocalScale(Vector3(scale));
    framework::ObjectPool::TryDelayPush(effect, pushTime);
  }
}

void RoleEntity::OnDispose() {
  Entity::OnDispose();
  // The bar was opened in Initial as an object of its own, so it has to be disposed along with the
  // hero.
  if (_bloodBar) _bloodBar->Dispose();
}

// The framework's update loop reaches RoleEntity::Update through this system.
class RoleEntityUpdate : public framework::UpdateSystem<RoleEntity> {
 public:
  void Update(RoleEntity* self) override { self->Update(); }
};
KERNEL_SYSTEM(RoleEntityUpdate);

VESK_REGISTER_TYPE(RoleEntity, Entity);

}  // namespace battle
