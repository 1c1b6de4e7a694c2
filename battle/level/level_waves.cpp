// The battle's per-frame update: the level clock, the timed waves, the bosses, the
// special formations and the destructible chests.
#include <any>
#include <cmath>
#include <memory>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "battle/level/spawn_tools.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "framework/pool/object_pool.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"

namespace battle {

using data::Table::MonsterDefine;
using data::Table::MonsterType;
using engine::Vector3;
using spawn::Consts;
using spawn::Has;
using spawn::HeroAt;
using spawn::IsEliteOrBoss;
using spawn::MonsterRow;
using spawn::PlaceEnemy;

namespace {

constexpr int32_t kHeadStartHero = 13;
constexpr int32_t kHeadStartExp = 15;

// A uniform point inside the unit circle.
engine::Vector2 InsideUnitCircle() {
  // The square root spreads the points evenly by area: r is below 0.5 only when the draw is below
  // 0.25, and the inner half-radius disc is a quarter of the circle. Using the draw itself as the
  // radius would crowd the centre.
  float r = std::sqrt(engine::Random::value());
  float a = engine::Random::value() * 2 * engine::Mathf::PI;
  return {r * std::cos(a), r * std::sin(a)};
}

// The half extents of the ellipse a kind-101 ring stands on, for a view of half
// width w and full height h.
engine::Vector2 RingAxes(float w, float h) {
  // This ellipse passes through the corners of the view, so the whole view lies inside it. Its
  // foci sit h/2 above and below the centre, and 2r is the sum of a corner's distances to them.
  // With w = 4 and h = 3, r is (4 + 5) / 2 = 4.5 and the x axis is sqrt(20.25 - 2.25), about 4.24.
  float r = (w + std::sqrt(w * w + h * h)) / 2;
  return {std::sqrt(r * r - (h / 2) * (h / 2)), r};
}

}  // namespace

void LevelManager::Update() {
  // While isCom is set the clock, the spawning and the bonus ball update all stand still.
  if (isCom) return;
  float dt = framework::Time::deltaTime();
  // The grant repeats every frame inside this window until the hero leaves level 1, so the level
  // test below is what ends it early.
  if (data::RoleHandle::GetUseRole() == kHeadStartHero && passTime > 1 && passTime < 10) {
    auto* hero = player ? dynamic_cast<RoleEntity*>(player->GetEntity()) : nullptr;
    if (hero && hero->GetLevel() == 1) hero->UpdateExperience(kHeadStartExp);
  }
  if (levelDefine) {
    LevelUpdate(dt);
  } else if (endlessPatternDefine) {
    EndlessUpdate(dt);
  }
  UpBonusBallPos();
}

void LevelManager::LevelUpdate(float dt) {
  const data::Table::LevelDefine& row = *levelDefine;
  // The clock stops at maxTime, but interval and destructiblesCd go on counting with dt, so waves
  // and chests continue at the cap. A boss or formation time beyond maxTime is never reached.
  passTime = std::min(passTime + dt, row.maxTime);
  if (BattleScreens::SetTime) BattleScreens::SetTime(passTime, false);

  // Only the current index is tested, so the times must ascend, and bosses due together come out
  // one per frame. The stage advances even when the boss list has no entry for it.
  if (Has(row.bossStageTime, bossStage) && passTime >= row.bossStageTime[bossStage]) {
    if (Has(row.boss, bossStage)) SpawnMonster(row.boss[bossStage]);
    ++bossStage;
  }
  if (Has(row.specialTime, specialStage) && passTime >= static_cast<float>(row.specialTime[specialStage])) {
    SpawnSpecial(specialStage);
    // Advancing whether or not the formation could be made keeps a faulty row from being tried,
    // and logged, again each frame.
    ++specialStage;
  }
  interval += dt;
  // The size is cast to signed before the subtraction, so an empty list gives -1 and the test
  // fails instead of wrapping to a huge number. The test looks one stage ahead: with times 0, 30,
  // 60 and spawnStage 0, stage 1 begins on the first frame past 30.
  if (spawnStage < static_cast<int32_t>(row.normalStageTime.size()) - 1 &&
      passTime > row.normalStageTime[spawnStage + 1]) {
    ++spawnStage;
  }
  // interval keeps growing while the field is full, so a monster follows in the first frame that
  // has room. Bosses and formation copies also count in currentZombie and take places under this
  // cap.
  if (Has(row.monsters, spawnStage) && Has(row.interval, spawnStage) && Has(row.maxNumber, spawnStage) &&
      interval >= row.interval[spawnStage] && currentZombie < row.maxNumber[spawnStage]) {
    SpawnMonster(row.monsters[spawnStage]);
    interval = 0;
  }
  destructiblesCd -= dt;
  if (destructiblesCd < 0) {
    destructiblesCd = kChestPeriod;
    float luck = EquipmentManager::instance ? EquipmentManager::instance->GetLucky() : 1;
    // Each roll checks the cap afresh because a successful spawn raises destructiblesNum. A
    // boxProbability of 0.2 with a luck of 1.5 gives every roll a chance of 0.3.
    for (int32_t roll = 0; roll < row.boxJudge; ++roll) {
      if (destructiblesNum < row.boxMax && engine::Random::value() < row.boxProbability * luck) SpawnDestructibles();
    }
  }
}

namespace spawn {

const data::Table::ConstsDefine& Consts() {
  // Being static, the fallback outlives the call, so the returned reference stays valid when no
  // tables are loaded.
  static const data::Table::ConstsDefine kNone{};
  const auto& config = data::ConfigHandle::Config();
  return config ? config->GetConsts() : kNone;
}

const MonsterDefine* MonsterRow(int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->GetMonsterByid(id) : nullptr;
}

// What the enemy keeps of its row: the table's own row by address, anything else
// (a scaled copy) by value, so it never points at a copy that is gone.
std::any RowData(const MonsterDefine& row) {
  // The any holds a pointer here and a whole MonsterDefine below. An any_cast matches the exact
  // type, so a reader has to try both forms.
  if (MonsterRow(row.id) == &row) return &row;
  return row;
}

Vector3 HeroAt(const LevelManager& level) {
  return level.player ? level.player->transform()->position() : Vector3(0, 0, 0);
}

engine::GameObject* PlaceEnemy(LevelManager& level, const MonsterDefine& row, Vector3 at, Vector3 direction,
                               bool initialise) {
  level.CheckPool(row.path);
  // The result of CheckPool is not used, so this second lookup decides whether there is a pool to
  // pop from.
  if (!framework::ObjectPool::AlreadyOwnedPool(row.path)) return nullptr;
  engine::GameObject* g =
      framework::ObjectPool::Pop(row.path, at, engine::QuaternionIdentity(), level.MonsterNode.Get());
  // An object without a view, or one placed with initialise false, is still returned; a non-null
  // result does not prove that a unit was started.
  auto* view = initialise ? g->GetComponentInChildren<EntityUI>() : nullptr;
  if (view) view->Initial({"EnemyEntity", RowData(row)}, direction);
  return g;
}

}  // namespace spawn

void LevelManager::SpawnMonster(int32_t id) {
  const MonsterDefine* row = MonsterRow(id);
  if (!row) return;
  Vector3 at = RandomVector(HeroAt(*this), Consts().Border);
  if (!PlaceEnemy(*this, *row, at, {0, 0, 0}, true)) return;
  // The counters move only after the enemy has been placed, so a missing row or pool takes no
  // place under the wave cap.
  if (IsEliteOrBoss(*row)) ++currentBossZombie;
  ++totalZombie;
  ++currentZombie;
}

void LevelManager::SpawnDestructibles() {
  const MonsterDefine* row = levelDefine ? MonsterRow(levelDefine->boxModel) : nullptr;
  if (!row) return;
  Vector3 at = RandomVector(HeroAt(*this), Consts().DestructiblesBorder);
  engine::GameObject* g = PlaceEnemy(*this, *row, at, {0, 0, 0}, true);
  // Only a chest with a view counts towards boxMax. Chests leave currentZombie alone and so do not
  // hold back the waves.
  if (g && g->GetComponentInChildren<EntityUI>()) ++destructiblesNum;
}

void LevelManager::SpawnSpecial(int32_t index) {
  const data::Table::LevelDefine* level = levelDefine;
  // The caller has checked specialTime only, so the four parallel lists are checked here before
  // they are indexed.
  if (!level || !Has(level->specialKind, index) || !Has(level->specialMonsters, index) ||
      !Has(level->specialNumber, index) || !Has(level->specialKeeptime, index)) {
    engine::Debug::LogError("the level row's formation lists are shorter than its formation times");
    return;
  }
  const MonsterDefine* row = MonsterRow(level->specialMonsters[index]);
  if (!row) return;
  // The table's own row, not owned by the formation.
  StartFormation(std::shared_ptr<const MonsterDefine>(std::shared_ptr<void>(), row), level->specialNumber[index],
                 static_cast<float>(level->specialKeeptime[index]), level->specialKind[index]);
}

// The centre and the hero's position are fixed now, while the copies are made over later timer
// ticks. The row is held through a shared_ptr, so a scaled copy handed in stays alive until the
// last tick has used it.
void LevelManager::StartFormation(std::shared_ptr<const MonsterDefine> row, int32_t count, float keep, int32_t kind) {
  CheckPool(row->path);
  auto formation = std::make_shared<SpecialFormation>();
  formation->center = RandomVector(HeroAt(*this), Consts().Border);
  formation->speed = row->speed;
  formation->playerPos = HeroAt(*this);
  engine::Ref<LevelManager> self = this;
  // Tied to the battle: a formation still being made when the battle goes is dropped.
  framework::Timer::Add(
      kFormationTime, framework::TimerType::Scaled, 0,
      [self, row, formation, count, keep, kind](float) {
        if (self) self->CreatSpecial(*row, *formation, count, keep, kind);
      },
      nullptr, this);
}

// Makes the next batch of copies and returns. Progress lives in f.i, so each tick resumes where
// the last one stopped, and a tick after the final copy does nothing.
void LevelManager::CreatSpecial(const MonsterDefine& row, SpecialFormation& f, int32_t count, float keepTime,
                                int32_t kind) {
  const data::Table::ConstsDefine& consts = Consts();
  auto border = [&](std::size_t i) { return i < consts.Border.size() ? consts.Border[i] : 0.0f; };
  auto toSide = [&] {
    Vector3 p = f.playerPos;
    // Moves the centre to one of four sides of playerPos, 10 short of the border distance. With a
    // border value of 25 it lies 15 away, along one axis only.
    switch (engine::Random::Range(0, 4)) {
      case 0:
        f.center = Vector3(p.x + 10 - border(0), p.y, p.z);
        break;
      case 1:
        f.center = Vector3(p.x + border(1) - 10, p.y, p.z);
        break;
      case 2:
        f.center = Vector3(p.x, p.y + border(2) - 10, p.z);
        break;
      default:
        f.center = Vector3(p.x, p.y + 10 - border(3), p.z);
        break;
    }
  };
  while (f.i < count) {
    // A kind with no branch below keeps this position, so its copies all stand on the centre.
    Vector3 p = f.center;
    if (kind == 101) {
      engine::Camera* camera = framework::SceneManager::BaseCamera();
      Vector3 corner = camera ? camera->ScreenToWorldPoint({static_cast<float>(engine::Screen::width()),
                                                            static_cast<float>(engine::Screen::height()), 0})
                              : Vector3(0, 0, 0);
      Vector3 eye = camera ? camera->transform()->position() : Vector3(0, 0, 0);
      // The corner is the top right one, so w is half the view's width while h is doubled to its
      // full height, as RingAxes expects. Without a camera both are 0 and the ring shrinks to
      // playerPos.
      float w = corner.x - eye.x, h = 2 * (corner.y - eye.y);
      float theta = static_cast<float>(f.i) * (360.0f / static_cast<float>(count)) * engine::Mathf::Deg2Rad;
      engine::Vector2 axes = RingAxes(w, h);
      p = Vector3(f.playerPos.x + std::cos(theta) * axes.x, f.playerPos.y + std::sin(theta) * axes.y, f.playerPos.z);
      float d = glm::distance(engine::Vector2(p), engine::Vector2(f.playerPos));
      // With a speed of 0 the copies could never arrive: they stand instead.
      if (f.i == 0) f.moveTime = f.speed > 0 ? d / f.speed : 0;
      if (f.moveTime > 0) {
        // The first copy sets moveTime and the others adapt their speed to it, so the ring closes
        // evenly. If the first stands 12 away at speed 3, moveTime is 4, and a copy 10 away gets
        // speed 2.5.
        f.speed = d / f.moveTime;
        float k = consts.ShrinkingRatio;
        engine::Vector2 inner = RingAxes(k * w, k * h);
        // For this kind the vector is a destination on the inner ring, not a direction, and its z
        // also carries the copy's speed. RingAxes scales linearly, so the point lies on the line
        // from the copy to playerPos.
        f.movingDirection = Vector3(f.playerPos.x + std::cos(theta) * inner.x, f.playerPos.y + std::sin(theta) * inner.y,
                                    f.playerPos.z + f.speed);
      } else {
        f.movingDirection = Vector3(0, 0, 0);
      }
    } else if (kind == 201 || kind == 202) {
      if (f.i == 0) {
        // The side must be chosen before the heading is taken from the centre. Only the first copy
        // does this, so the whole group shares one velocity, aimed at where the hero is now rather
        // than at playerPos.
        if (kind == 202) toSide();
        Vector3 to = HeroAt(*this) - f.center;
        f.movingDirection = engine::Vector3Normalized(to) * f.speed;
      }
      float density = consts.MonsterDensity > 0 ? static_cast<float>(consts.MonsterDensity) : 1;
      // The disc's radius grows with the group: 20 copies at a density of 10 spread over a radius
      // of 2.
      engine::Vector2 u = InsideUnitCircle() * (static_cast<float>(count) / density);
      p = Vector3(f.center.x + u.x, f.center.y + u.y, 0);
    } else if (kind == 301 || kind == 302) {
      if (f.i == 0) {
        if (kind == 302) toSide();
        f.movingDirection = Vector3(0, 0, 0);
      }
      engine::Vector2 u = InsideUnitCircle() * (static_cast<float>(count) * 0.125f);
      p = Vector3(f.center.x + u.x, f.center.y + u.y, 0);
    }
    if (engine::GameObject* copy = PlaceEnemy(*this, row, p, f.movingDirection, true)) {
      KeepFor(copy, keepTime, IsEliteOrBoss(row));
      copy->SetName(std::to_string(f.i));
    }
    if (IsEliteOrBoss(row)) ++currentBossZombie;
    ++totalZombie;
    ++currentZombie;
    ++f.i;
    // Ends this tick's batch; the next tick goes on from f.i.
    if (f.i % kCopiesPerFrame == 0) break;
  }
}

void LevelManager::KeepFor(engine::GameObject* copy, float keepTime, bool boss) {
  std::shared_ptr<framework::PoolDetail> detail = framework::ObjectPool::FindBusy(copy);
  if (!detail) {
    framework::ObjectPool::TryDelayPush(copy, keepTime);
    return;
  }
  std::weak_ptr<framework::PoolDetail> held = detail;
  // Pooled objects are reused, so the pointer alone cannot tell one life from the next. A copy
  // placed at one generation and popped again under another fails the comparison in the callback
  // and is left alone.
  uint64_t life = detail->generation();
  engine::Ref<LevelManager> self = this;
  framework::Timer::Add(
      keepTime, framework::TimerType::Scaled, 0, nullptr,
      [self, held, life, boss] {
        std::shared_ptr<framework::PoolDetail> d = held.lock();
        // Gone already (killed, left the field, or out again as another enemy).
        if (!d || d->isPooled() || d->generation() != life) return;
        engine::GameObject* g = d->obj.Get();
        EntityUI* view = g ? g->GetComponentInChildren<EntityUI>() : nullptr;
        Entity* unit = view ? view->GetEntity() : nullptr;
        // Read before the push, while the unit is still in play. A copy without a unit counts as
        // alive.
        bool alive = !unit || unit->GetCurrenHp() > 0;
        framework::ObjectPool::PushHandle(d);
        // A live copy taken back leaves the counters as a death would, so it no longer
        // holds a place under the wave cap nor keeps the level from being won.
        if (alive && self) {
          --self->currentZombie;
          if (boss) --self->currentBossZombie;
        }
      },
      this);
}

}  // namespace battle
