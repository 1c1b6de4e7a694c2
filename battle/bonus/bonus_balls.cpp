// The chain of reward balls behind the hero: rebuilt when a kill changes the reward
// level, moved every frame like a tail.
#include <cmath>
#include <exception>
#include <string>

#include "battle/bonus/reward_level.h"
#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "engine/core/log.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"

namespace battle {

namespace {

constexpr const char* kBallPool = "奖励球";
// A resting ball runs once farther than the first threshold from its target and
// rests again once nearer than the second; the gap keeps it from switching every
// frame.
constexpr float kFirstRun = 3, kFirstRest = 2.5f;
constexpr float kOtherRun = 2.5f, kOtherRest = 2;

}  // namespace

int32_t LevelManager::RewardLevel() const {
  return battle::RewardLevel(levelDefine, endlessPatternDefine, deathEnmeyNumber, deathEliteEnmeyNumber,
                             deathBossEnmeyNumber, passTime);
}

void LevelManager::BonusBall(engine::Vector3 position) {
  // The balls are a screens widget: without the screens there is no chain.
  if (!BattleScreens::SetBonusBallData) return;
  int32_t level = RewardLevel();
  if (level == oldLevel) return;
  oldLevel = level;
  std::vector<int32_t> sizes = BallSizes(level);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (i >= bonusBallList.size()) {
      engine::GameObject* ball = nullptr;
      try {
        ball = PopPooled(kBallPool, position, PropNode.Get());
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("no reward ball: ") + e.what());
      }
      // Without the ball's template the chain stays as it is.
      if (!ball) break;
      bonusBallList.push_back({ball, 0});
    }
    BattleScreens::SetBonusBallData(bonusBallList[i].ball.Get(), sizes[i]);
  }
  while (bonusBallList.size() > sizes.size()) {
    if (engine::GameObject* ball = bonusBallList.back().ball.Get()) framework::ObjectPool::TryPush(ball);
    bonusBallList.pop_back();
  }
}

void LevelManager::UpBonusBallPos() {
  engine::Transform* hero = player ? player->transform() : nullptr;
  if (!hero || bonusBallList.empty()) return;
  Entity* unit = player->GetEntity();
  float step = (unit ? unit->GetMoveSpeed() : 0) * framework::Time::deltaTime();
  engine::Vector3 target = hero->position() + engine::Vector3(0, 1, 0);
  for (std::size_t j = 0; j < bonusBallList.size(); ++j) {
    BonusBallLink& link = bonusBallList[j];
    engine::GameObject* ball = link.ball.Get();
    if (!ball) continue;
    engine::Transform* t = ball->transform();
    engine::Vector3 at = t->position();
    engine::Vector2 to = engine::Vector2(target) - engine::Vector2(at);
    float d = glm::length(to);
    bool first = j == 0;
    if (link.state == 1) {
      engine::Vector2 next = d <= step ? engine::Vector2(target) : engine::Vector2(at) + to / d * step;
      t->SetPosition(engine::Vector3(next.x, next.y, 0));
      if (d < (first ? kFirstRest : kOtherRest)) {
        link.state = 0;
        if (BattleScreens::SetBonusBallState) BattleScreens::SetBonusBallState(ball, 0);
      }
    } else if (d > (first ? kFirstRun : kOtherRun)) {
      link.state = 1;
      if (BattleScreens::SetBonusBallState) BattleScreens::SetBonusBallState(ball, 1);
    }
    target = t->position();
  }
}

}  // namespace battle
