/*
 * Runs an enemy from its spawn to its death or return to the pool. Initial resets a reused object
 * from its MonsterDefine row; Update then either carries out a knockback or calls Move, which
 * strikes the hero, walks and checks the border. Hit takes damage and leads to death or to a flash
 * and a push. The state, _isRepel and frozenTime together decide whether the enemy may act.
 */
#include "battle/entity/enemy_entity.h"

#include <cmath>

#include "battle/entity/entity_collider.h"
#include "battle/entity/entity_ui.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "framework/core/systems.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

using data::Table::MonsterType;
using engine::Vector2;
using engine::Vector3;

namespace {

// The current weather's factor from a list of the endless row: entry 1 of the
// weather queue counts once the queue holds two; 0 otherwise and past the list's end.
float WeatherFactor(const std::vector<float> data::Table::endlessPatternDefine::*list) {
  // The member pointer picks the list, so damage, speed and reduction share this lookup. A queue
  // {0, 2} with factors {0, 0.1, 0.5} gives 0.5; the 0 given otherwise leaves the caller's value
  // unchanged.
  LevelManager* level = LevelManager::instance;
  if (!level || !level->endlessPatternDefine || level->weatherList.size() < 2) return 0;
  const std::vector<float>& factors = level->endlessPatternDefine->*list;
  int w = level->weatherList[1];
  return w >= 0 && w < static_cast<int>(factors.size()) ? factors[w] : 0;
}

engine::Transform* ChildNamed(engine::Transform* parent, const char* name) {
  for (int i = 0; i < parent->childCount(); ++i) {
    if (parent->GetChild(i)->name() == name) return parent->GetChild(i);
  }
  return nullptr;
}

}  // namespace

EntityUI* EnemyEntity::player() const { return LevelManager::instance ? LevelManager::instance->player.Get() : nullptr; }

void EnemyEntity::Initial(std::any data, EntityUI* view, int32_t atkType, Vector3 direction) {
  Entity::Initial(std::move(data), view, atkType, direction);
  ++life_;
  dead_ = false;
  engine::Transform* own = view->transform();
  // The root is what moves, collides and is pooled; the view below it carries the sprite and is
  // mirrored alone. A view without a parent plays both parts.
  engine::Transform* root = own->parent() ? own->parent() : own;
  transform = root;
  _renderer = view->GetComponent<engine::SpriteRenderer>();
  atkRank = Vector3(0);
  if (auto* circle = view->GetComponent<engine::CircleCollider2D>()) {
    // Packs the attack circle: x and y are its centre's offset from the root, z its radius. Move
    // squares z, so a mirrored view's negative scale does not matter.
    atkRank = Vector3(circle->offset().x, circle->offset().y, circle->radius() * own->localScale().x);
  }
  _monsterDefine = nullptr;
  // The row may come by value or by pointer. By value, _monsterDefine points into _data and is
  // valid only while _data keeps that content.
  if (const auto* copy = std::any_cast<data::Table::MonsterDefine>(&_data)) {
    _monsterDefine = copy;
  } else if (const auto* row = std::any_cast<const data::Table::MonsterDefine*>(&_data)) {
    _monsterDefine = *row;
  }
  movingDirection = direction;
  if (!_monsterDefine) {
    // Without its row the enemy stays out of the fight: never normal, never moving.
    engine::Debug::LogError(view->name() + ": an enemy needs its MonsterDefine row");
    _state = EntityState::Not;
    return;
  }
  // Needs _renderer and _monsterDefine set above: it reads the row and clears the hit flash on the
  // sprite.
  InitialAttribute();
  InitialObj();
  SwitchState(EntityState::Move);
  if (auto* collider = root->GetComponent<EntityCollider>()) collider->data = this;
  if (auto* body = root->GetComponent<engine::Rigidbody2D>()) {
    if (_monsterDefine->mass > 0) body->SetMass(_monsterDefine->mass);
  }
  if (engine::Transform* outline = ChildNamed(root, "outline")) {
    outlineImg = outline->GetComponent<engine::SpriteRenderer>();
  }
  if (outlineImg) ChangeOutLine();
}

void EnemyEntity::InitialAttribute() {
  const auto& row = *_monsterDefine;
  _hp = row.hp;
  if (row.type == MonsterType::Elite || row.type == MonsterType::Boss) {
    EntityUI* hero = player();
    Entity* heroLogic = hero ? hero->GetEntity() : nullptr;
    // An elite with 100 hp facing a level 3 hero starts with 300. _maxHp is taken afterwards, so
    // it includes the factor.
    _hp *= static_cast<float>(heroLogic ? heroLogic->GetLevel() : 1);
  }
  _maxHp = _hp;
  _damage = row.damage;
  _moveSpeed = row.speed;
  attackCd = row.damageCd;
  _isRepel = false;
  isShowHit = false;
  frozenTime = 0;
  ShowHit(false);
}

void EnemyEntity::InitialObj() {
  // zoom is added to the normal size: 0.5 gives a scale of 1.5.
  float scale = 1 + _monsterDefine->zoom;
  transform->SetLocalScale(Vector3(scale));
}

void EnemyEntity::ChangeOutLine() {
  engine::SpriteRenderer* outline = outlineImg.Get();
  switch (_monsterDefine->type) {
    case MonsterType::Boss: {
      engine::MaterialPropertyBlock block;
      // The block is read before it is written, so the renderer's other properties survive the
      // change of colour.
      outline->GetPropertyBlock(block);
      block.SetColor("_Color", engine::Color{1, 0, 0, 1});
      outline->SetPropertyBlock(block);
      outline->gameObject()->SetActive(true);
      break;
    }
    case MonsterType::Elite:
      outline->gameObject()->SetActive(true);
      break;
    default:
      outline->gameObject()->SetActive(false);
      break;
  }
}

bool EnemyEntity::IsNormal() {
  return _hp > 0 && _state == EntityState::Move && !BoundaryDetection(transform->position());
}

// Unlike IsNormal, this also demands that no knockback or freeze is running, but does not look at
// the boundary.
bool EnemyEntity::IsMove() const { return _hp > 0 && _state == EntityState::Move && !_isRepel && frozenTime <= 0; }

// IsNormal comes first on purpose: an enemy without its row is never in Move, so the null row is
// not read.
bool EnemyEntity::IsAllowAttract() { return IsNormal() && _monsterDefine->allowAttract; }

void EnemyEntity::Update() {
  float dt = framework::Time::deltaTime();
  frozenTime -= dt;
  // A knockback takes the place of Move, so a pushed enemy neither strikes nor is checked against
  // the border. The step cannot overshoot repelPoint, so the push ends there.
  if (_isRepel) {
    engine::Transform* root = transform.Get();
    Vector3 p = engine::Vector3MoveTowards(root->position(), repelPoint, repelV * dt);
    root->SetPosition(p);
    Vector3 left = repelPoint - p;
    if (glm::dot(left, left) < 1e-10f) _isRepel = false;
  } else {
    Move();
    // The border may have sent it back to its pool.
    if (!isActive) return;
  }
  if (isShowHit) {
    hitTime -= dt;
    if (hitTime < 0) {
      isShowHit = false;
      ShowHit(false);
    }
  }
}

void EnemyEntity::Move() {
  // Leaves before attackCd counts down, so a freeze also holds back the next strike.
  if (!IsMove()) return;
  float dt = framework::Time::deltaTime();
  attackCd -= dt;
  EntityUI* hero = player();
  if (!hero) return;
  const auto& row = *_monsterDefine;
  engine::Transform* root = transform.Get();
  Vector3 h = hero->transform()->position();
  Vector3 p = root->position();
  float dx = h.x - (p.x + atkRank.x), dy = h.y - (p.y + atkRank.y);
  Vector3 next = p;
  // Compares squared distances from the attack circle's centre to the hero. Inside it the enemy
  // stands still, striking whenever the cooldown has run out.
  if (dx * dx + dy * dy < atkRank.z * atkRank.z) {
    if (attackCd <= 0) {
      HitDeta strike;
      strike.damage = _damage * (1 + WeatherFactor(&data::Table::endlessPatternDefine::weatherDamage));
      // A row without both slow values slows nobody.
      if (row.decelerationFactor.size() >= 2) {
        strike.decelerationFactor = row.decelerationFactor[0];
        strike.decelerationTime = row.decelerationFactor[1];
      }
      if (Entity* heroLogic = hero->GetEntity()) heroLogic->Hit(strike);
      attackCd = row.damageCd;
    }
  } else {
    const Vector3& m = movingDirection;
    // movingDirection has three readings. Zero chases the hero, the one case that uses _moveSpeed
    // and the weather. With z above 0, (5, 3, 2) walks to the point (5, 3) at 2 units a second.
    // Otherwise it is a velocity: (1, 0, 0) drifts right by 1 unit a second.
    if (glm::dot(m, m) < 1e-10f) {
      float speed = _moveSpeed * (1 + WeatherFactor(&data::Table::endlessPatternDefine::weatherSpeed));
      Vector2 xy = engine::Vector2MoveTowards(Vector2(p), Vector2(h), speed * dt);
      next = Vector3(xy, 0);
    } else if (m.z > 0) {
      Vector2 xy = engine::Vector2MoveTowards(Vector2(p), Vector2(m.x, m.y), m.z * dt);
      next = Vector3(xy, 0);
    } else {
      next = p + m * dt;
    }
    root->SetPosition(next);
  }
  // Sprites face left at a positive x scale.
  engine::Transform* view = _thisBehaviour->transform();
  // An enemy that stands or moves straight up or down keeps its last facing. The outline takes the
  // same scale so that it stays on the sprite.
  Vector3 scale = view->localScale();
  if ((next.x < p.x && scale.x < 0) || (next.x > p.x && scale.x > 0)) {
    scale *= Revert;
    view->SetLocalScale(scale);
    if (outlineImg) outlineImg->transform()->SetLocalScale(scale);
  }
  if (!InBattle() || !LevelManager::instance) return;
  LevelManager& level = *LevelManager::instance;
  data::Global& global = *data::Global::instance;
  if (row.type == MonsterType::Destructibles) {
    if (!level.IsInRegion(next, global.DestructiblesBorder)) {
      // Each push to the pool goes with one decrement of the matching counter, destructiblesNum
      // here and currentZombie below; one without the other would put the count out of step.
      framework::ObjectPool::TryPush(root->gameObject());
      --level.destructiblesNum;
    }
  } else if (!level.IsInRegion(next, global.Border)) {
    if (row.type == MonsterType::Elite || row.type == MonsterType::Boss) {
      const auto& config = data::ConfigHandle::Config();
      // Elites and bosses are not given up at the border: they are placed anew relative to the
      // hero, and no counter changes.
      root->SetPosition(LevelManager::RandomVector(h, config ? config->GetConsts().Border : std::vector<float>{}));
    } else {
      framework::ObjectPool::TryPush(root->gameObject());
      --level.currentZombie;
    }
  }
}

void EnemyEntity::Hit(HitDeta hit) {
  // A unit already dead (or back in its pool) takes no further hit: a second hit in
  // the frame of its death must not kill it, count it or end the level again.
  if (!isActive || dead_ || _hp <= 0 || _state == EntityState::Death || !_monsterDefine) return;
  hit.damage *= 1 - WeatherFactor(&data::Table::endlessPatternDefine::monsterReduction);
  // Each accepted hit costs at least 1 hp, even when the weather's reduction would take it all: 50
  // at a reduction of 0.3 is 35, at 1 it is 1.
  if (hit.damage < 1) hit.damage = 1;
  ShowHitEffect("BloodExplosionRound", 2);
  _hp -= hit.damage;
  // The text drops the fraction that _hp still loses: a hit of 12.7 shows 12.
  if (InBattle()) ShowDamageText(std::trunc(hit.damage), transform->position(), 0);
  // Relies on the order of the EntityState values, so reordering them changes which states can die
  // here.
  if (_hp <= 0 && _state >= EntityState::Idle) {
    SwitchState(EntityState::Death);
  } else {
    ShowHitMaterial();
    // An allowKnockback of 0 makes the offset zero, which Repel ignores.
    Repel(hit.dic * _monsterDefine->allowKnockback * hit.repelForce, hit.repelForce);
  }
  PlayClip("怪物受击", 1, false, true);
}

void EnemyEntity::Repel(Vector3 offset, float force) {
  if (offset.x * offset.x + offset.y * offset.y < 1e-10f) return;
  repelPoint = transform->position() + Vector3(offset.x, offset.y, 0);
  _isRepel = true;
  // With a unit direction and a factor of 1, a force of 8 pushes 8 units in 1 second; a force of 2
  // is raised to speed 5 and takes 0.4 seconds. A new push replaces one still running.
  repelV = std::max(force, 5.0f);
}

bool EnemyEntity::Frozen(float seconds, bool isTime) {
  if (!IsNormal()) return false;
  // The longer freeze wins: with 3 seconds left, a new one of 1 second changes nothing. isTime
  // freezes even where the row forbids it.
  frozenTime = std::max(frozenTime, seconds);
  if (_monsterDefine->allowFreeze || isTime) {
    PlayClip("怪物冰冻");
    return true;
  }
  // A row that cannot be frozen ends even a freeze that ignored the row.
  frozenTime = 0;
  return false;
}

// Death is the one state with work to do on entry; a state not listed here is logged as an error.
void EnemyEntity::EnterState(EntityState state) {
  switch (state) {
    case EntityState::Birth:
    case EntityState::Idle:
    case EntityState::Move:
      break;
    case EntityState::Death:
      Death();
      break;
    default:
      engine::Debug::LogError("多余状态！");
      break;
  }
}

void EnemyEntity::OnPooled() {
  // Work left over from this life (the victory sequence) checks the life and stops.
  ++life_;
  Entity::OnPooled();
}

void EnemyEntity::ShowHit(bool on) {
  engine::SpriteRenderer* renderer = _renderer.Get();
  if (!renderer) return;
  engine::MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  block.SetInt("_Hit", on ? 1 : 0);
  renderer->SetPropertyBlock(block);
}

void EnemyEntity::ShowHitMaterial() {
  isShowHit = true;
  // Update counts this down and clears the flash; another hit meanwhile starts the 0.2 seconds
  // again.
  hitTime = 0.2f;
  ShowHit(true);
}

void EnemyEntity::ShowHitEffect(const std::string& effectName, float pushTime) {
  if (!LevelManager::instance) return;
  ShowEffect(effectName, transform->position() + Vector3(0, 1, 0), LevelManager::instance->EffectNode.Get(), pushTime);
}

void EnemyEntity::ShowDamageText(float damage, Vector3 point, int32_t type) {
  // The hook may be unset, in which case no number is shown.
  if (BattleScreens::ShowBloodFont) BattleScreens::ShowBloodFont(damage, point, type);
}

class EnemyEntityUpdate : public framework::UpdateSystem<EnemyEntity> {
 public:
  void Update(EnemyEntity* self) override { self->Update(); }
};
KERNEL_SYSTEM(EnemyEntityUpdate);

VESK_REGISTER_TYPE(EnemyEntity, Entity);

}  // namespace battle
