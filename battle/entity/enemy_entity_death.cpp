// An enemy's death by its kind, the victory sequence of the last elite or boss, and
// the drop roll.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "battle/camera/camera_control.h"
#include "battle/entity/enemy_entity.h"
#include "battle/entity_manager/entity_manager.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "data/rules/pass_handle.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"

namespace battle {

using data::Table::BattleTaskConditionType;
using data::Table::LevelPropsDefine;
using data::Table::MonsterType;
using engine::Vector3;

namespace {

constexpr const char* kDeathEffect = "死亡特效怪物";
constexpr const char* kGlow = "GlowOrbBlue";

// Reports one step of progress for a task type; params1 carries the monster's row id for the task
// about one particular monster and is 0 otherwise.
void CountTask(BattleTaskConditionType type, float params1 = 0) { data::PassHandle::SetTaskSchedule(type, 1, params1, 0, 0); }

}  // namespace

void EnemyEntity::Death() {
  // Once per life, however the death is reached.
  if (dead_) return;
  // Set before any other step, so a call that reaches Death again from the work below returns at
  // once and cannot lower the level's counters twice.
  dead_ = true;
  frozenTime = 0;
  engine::GameObject* root = transform->gameObject();
  LevelManager* level = LevelManager::instance;
  // Outside a battle, or without a level, the object just returns to its pool: no counters, no
  // tasks, no drop.
  if (!InBattle() || !level) {
    framework::ObjectPool::TryPush(root);
    return;
  }
  const auto& row = *_monsterDefine;
  Vector3 at = transform->position();
  switch (row.type) {
    case MonsterType::ordinary:
      --level->currentZombie;
      ++level->deathEnmeyNumber;
      if (BattleScreens::SetNum) BattleScreens::SetNum(level->deathEnmeyNumber);
      level->BonusBall(at);
      CountTask(BattleTaskConditionType::小怪击杀);
      CountTask(BattleTaskConditionType::指定小怪击杀, static_cast<float>(row.id));
      // Drop reads the enemy's position and row itself, so it has to come before the object goes
      // back to the pool.
      Drop();
      framework::ObjectPool::TryPush(root);
      break;
    case MonsterType::Elite:
    case MonsterType::Boss: {
      bool elite = row.type == MonsterType::Elite;
      --level->currentZombie;
      // Lowered before the victory test below, so the dying unit no longer counts. With two left
      // on the final stage, the first death leaves 1 and takes the plain branch; the second leaves
      // 0 and wins.
      --level->currentBossZombie;
      ++level->deathEnmeyNumber;
      if (BattleScreens::SetNum) BattleScreens::SetNum(level->deathEnmeyNumber);
      ++(elite ? level->deathEliteEnmeyNumber : level->deathBossEnmeyNumber);
      level->BonusBall(at);
      CheckPool(kDeathEffect);
      BattleTaskConditionType task = elite ? BattleTaskConditionType::精英击杀 : BattleTaskConditionType::BOSS击杀;
      const data::Table::LevelDefine* levelRow = level->levelDefine;
      // bossStage must have reached the number of entries in bossStageTime: with three entries, a
      // death at stage 2 does not win even if no elite or boss is left. Without a level row the
      // plain branch is taken.
      if (levelRow && level->bossStage >= static_cast<int32_t>(levelRow->bossStageTime.size()) &&
          level->currentBossZombie <= 0) {
        // This path neither drops nor pushes: the body stays in the scene until the second timer
        // in Victory returns it.
        Victory();
        CountTask(task);
      } else {
        ShowEffect(kDeathEffect, at, level->EffectNode.Get(), 2);
        CountTask(task);
        Drop();
        framework::ObjectPool::TryPush(root);
      }
      break;
    }
    case MonsterType::Destructibles:
      --level->destructiblesNum;
      Drop();
      framework::ObjectPool::TryPush(root);
      break;
  }
}

// Pauses the game and schedules two steps on unscaled time, which runs on during the pause: at 3 s
// the glow is returned and the body gives way to the death effect, at 5.5 s effect and body are
// returned and the level is completed.
void EnemyEntity::Victory() {
  LevelManager* level = LevelManager::instance;
  ShowHitMaterial();
  framework::Time::Pause();
  engine::Transform* root = transform.Get();
  engine::Ref<engine::GameObject> glow = PopPooled(kGlow, root->position() + Vector3(0, 1, 0), level->EffectNode.Get());
  if (glow) glow->transform()->SetLocalScale(Vector3(10));
  if (CameraControl* camera = level->_cameraControl.Get()) camera->Init(root);
  // Owned by the battle rather than the enemy: the level is won even if the enemy's
  // object went back to its pool meanwhile, and a later life of that object is
  // never hidden or returned by this sequence.
  engine::Ref<EnemyEntity> self = this;
  engine::Ref<engine::GameObject> body = root->gameObject();
  uint64_t life = life_;
  auto sameLife = [self, body, life] { return self && body && self->life_ == life; };
  // Shared by both timers: the first stores the death effect it pops, the second returns it. It
  // stays empty if the first step found a later life or no level, and then no effect is pushed.
  auto effect = std::make_shared<engine::Ref<engine::GameObject>>();
  framework::Timer::Add(
      3.0f, framework::TimerType::UnscaledGametime, 0, nullptr,
      [glow, body, effect, sameLife] {
        if (glow) framework::ObjectPool::TryPush(glow.Get());
        if (!sameLife()) return;
        body->SetActive(false);
        if (LevelManager* lm = LevelManager::instance) {
          *effect = PopPooled(kDeathEffect, body->transform()->position(), lm->EffectNode.Get());
        }
      },
      level);
  framework::Timer::Add(
      5.5f, framework::TimerType::UnscaledGametime, 0, nullptr,
      [body, effect, sameLife] {
        if (*effect) framework::ObjectPool::TryPush(effect->Get());
        if (sameLife()) {
          framework::ObjectPool::TryPush(body.Get());
          // Pooled objects rest under the pool's inactive node; shown again there,
          // the object comes out of the pool visible.
          if (body) body->SetActive(true);
        }
        if (LevelManager* lm = LevelManager::instance) lm->Complete();
      },
      level);
}

const LevelPropsDefine* EnemyEntity::Drop() {
  const auto& row = *_monsterDefine;
  const auto& config = data::ConfigHandle::Config();
  if (row.dropPool.empty() || !config) return nullptr;
  // The roll starts at 0 and must be below dropRate, so a rate of 0 never drops.
  if (engine::Random::Range(0, 100) >= row.dropRate) return nullptr;
  // One entry per row in the order first met; a row listed twice counts twice in
  // the total but keeps one entry.
  std::vector<std::pair<const LevelPropsDefine*, float>> weights;
  float total = 0;
  for (int32_t id : row.dropPool) {
    const LevelPropsDefine* prop = config->GetLevelPropsByid(id);
    if (!prop || prop->weight < 1) continue;
    float weight = static_cast<float>(prop->weight);
    // Luck counts for chests alone: weight 20 with luck 0.5 becomes 30. Rows below weight 1 were
    // skipped before this scaling.
    if (row.type == MonsterType::Destructibles) weight *= 1 + prop->luck;
    auto it = std::find_if(weights.begin(), weights.end(), [prop](const auto& e) { return e.first == prop; });
    if (it == weights.end()) {
      weights.emplace_back(prop, weight);
    } else {
      it->second = weight;
    }
    total += weight;
  }
  // Picks by walking down the weights: for 10 and 30 the total is 40, and a roll of 25 goes to 15,
  // then to -15, so the second row drops. With no eligible row the list is empty and the result is
  // null.
  float f = engine::Random::Range(0.0f, total);
  for (const auto& [prop, weight] : weights) {
    f -= weight;
    if (f < 0) {
      CreatDrop(*prop);
      return prop;
    }
  }
  return nullptr;
}

void EnemyEntity::CreatDrop(const LevelPropsDefine& row) {
  EntityManager* manager = EntityManager::instance;
  if (!manager) return;
  Vector3 at = transform->position();
  // A row of type None can win the roll and takes its share of the total, yet makes nothing; Drop
  // still returns that row.
  switch (row.type) {
    case data::Table::LevelPropType::None:
      break;
    case data::Table::LevelPropType::Gold:
      manager->CreateGold(row, at);
      break;
    case data::Table::LevelPropType::Exp:
      manager->CreateExp(row, at);
      break;
    default:
      manager->CreatOther(row, at);
      break;
  }
}

}  // namespace battle
